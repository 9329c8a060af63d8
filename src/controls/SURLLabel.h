#pragma once

#include "controls/LinkAddress.h"
#include "controls/SSpeedLabel.h"

class Shell;

// A speed label that opens its web address when clicked.
class TSURLLabel : public TSSpeedLabel {
    Q_OBJECT
public:
    explicit TSURLLabel(Shell &shell, QWidget *parent = nullptr);

    QString URL() const { return m_address.url(); }
    void setURL(const QString &url) { m_address.setUrl(url); }

protected:
    void Click() override;

private:
    LinkAddress m_address;
};
