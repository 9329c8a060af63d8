#pragma once

#include <QLabel>

#include <exception>

class QPainter;

// A label that reports the mouse as the Windows toolkit's controls do: mouse
// down and up with their button, and a click when the left button goes up
// inside the control after it went down there, reported before that button's
// mouse-up.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr);

    // A click from the keyboard or a screen reader: the click step alone.
    void activate();

    // Where an error that leaves a step goes (the form's error box), so it
    // never unwinds through the toolkit's event delivery. Without one it is
    // only logged.
    using ErrorHandler = void (*)(const std::exception &);
    void setErrorHandler(ErrorHandler handler) { m_onError = handler; }

signals:
    void clicked(QObject *sender);

protected:
    // Overridable steps, in the toolkit's names; the base ones only report.
    virtual void Click();
    virtual void MouseDown(Qt::MouseButton button);
    virtual void MouseUp(Qt::MouseButton button);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Space and Enter click it where it takes the keyboard focus.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The style's focus frame around the control while it has the focus.
    void drawFocusFrame(QPainter &painter) const;

private:
    template <typename Step>
    void reportingErrors(Step &&step);
    void report(const std::exception &error) const;

    ErrorHandler m_onError = nullptr;
    // The left button went down here and no click has been reported for it.
    bool m_clickPending = false;
};
