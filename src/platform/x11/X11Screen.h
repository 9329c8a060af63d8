/*
 * Reports the primary screen's rectangle and the part panels leave free, with one lazily made
 * strut watcher feeding the stored change callback.
 */
#pragma once

#include "platform/Screen.h"

#include <functional>
#include <memory>

class StrutWatch;

class X11Screen final : public Screen {
public:
    X11Screen();
    ~X11Screen() override;

    QRect primaryScreenGeometry() override;
    QRect primaryWorkArea() override;
    void watchChanges(std::function<void()> onChange) override;

private:
    StrutWatch &struts();

    std::function<void()> m_onChange;
    std::unique_ptr<StrutWatch> m_struts;
};
