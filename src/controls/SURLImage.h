#pragma once

#include "controls/LinkAddress.h"
#include "controls/SSpeedImage.h"

class Shell;

// A speed image that opens its web address when clicked. Its hint shows as
// a tooltip.
class TSURLImage : public TSSpeedImage {
    Q_OBJECT
    Q_PROPERTY(QString hint READ hint WRITE setHint)
public:
    explicit TSURLImage(Shell &shell, QWidget *parent = nullptr);

    QString URL() const { return m_address.url(); }
    void setURL(const QString &url) { m_address.setUrl(url); }

    QString hint() const { return toolTip(); }
    void setHint(const QString &hint) { setToolTip(hint); }

protected:
    void Click() override;

private:
    LinkAddress m_address;
};
