#pragma once

#include "forms/KeyBinding.h"

#include <QDialog>

#include <array>

class ColorList;
class FlatButton;
class FontList;
class NumberField;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TMainForm;

// The options dialog: the one place where the user changes the settings.
// Created for one opening with the main window as owner; it loads the stored
// values when it is first activated, and on OK stores and saves them and
// records the autostart choice.
class TOptionForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionForm(TMainForm *owner);

    void FormCreate();
    void FormActivate();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A key's controls and the stored values they show.
    struct KeyControls {
        QCheckBox *led;
        ColorList *onColor;
        QCheckBox *icon;
        KeySettings stored;
    };

    void createComponents();
    void createLedGroup();
    void createTrayGroup();
    QCheckBox *createCheckBox(QWidget *parent, const char *name, const QString &text,
                              const QRect &geometry, bool checked);
    ColorList *createColorList(const char *name, const QRect &geometry);
    void createPositionButtons();
    void pressPosition(FlatButton *pressed);
    void arrangeTabOrder();
    void okButtonClicked();
    bool trayIconChosen() const;
    void warnNoTrayIcon();
    void startWithSession(bool on);
    int pressedPosition() const;
    // Caps Lock, Num Lock, Scroll Lock.
    std::array<KeyControls, 3> keyControls() const;
    void centreOnScreen();

    TMainForm *m_owner;

    QGroupBox *gbLED = nullptr;
    QLabel *lblFont = nullptr;
    FontList *cbFontName = nullptr;
    NumberField *seFontSize = nullptr;
    QCheckBox *cbCapsLed = nullptr;
    ColorList *cbCapsOnColor = nullptr;
    QCheckBox *cbNumLed = nullptr;
    ColorList *cbNumOnColor = nullptr;
    QCheckBox *cbScrollLed = nullptr;
    ColorList *cbScrollOnColor = nullptr;
    QLabel *lblLedPosition = nullptr;
    // FlatButton1 to FlatButton9, for the strip positions 1 to 9.
    std::array<FlatButton *, 9> m_positionButtons{};
    QGroupBox *gbTray = nullptr;
    QCheckBox *cbCapsIcon = nullptr;
    QCheckBox *cbNumIcon = nullptr;
    QCheckBox *cbScrollIcon = nullptr;
    QCheckBox *cbAutoStart = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // The handler runs once per opening, at the first activation or showing.
    bool m_activateHandled = false;
    // The OK button's result; its handler sets it back to keep the dialog open.
    bool m_closeWithOk = false;
};

// The options dialog that is open, or none.
extern TOptionForm *OptionForm;
