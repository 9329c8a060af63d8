#pragma once

#include "controls/LinkAddress.h"
#include "controls/SSpeedImage.h"

class Shell;

// A speed image that opens its web address when clicked.
class TSURLImage : public TSSpeedImage {
    Q_OBJECT
public:
    explicit TSURLImage(Shell &shell, QWidget *parent = nullptr);

    QString URL() const { return m_address.url(); }
    void setURL(const QString &url) { m_address.setUrl(url); }

protected:
    void Click() override;

private:
    LinkAddress m_address;
};
