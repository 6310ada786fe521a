#pragma once
#include "platform/core/Component.h"

/// The four quality operations of the quality panel's buttons. Nothing is stored: the engine
/// keeps the level.
class XGraphicsScript final : public pf::Component {
    PF_COMPONENT(XGraphicsScript)
public:
    void XLow();
    void XMedium();
    void XHigh();
    void XUltra();

    bool Call(std::string_view operation) override;
};
