/*
 * Maps four named operations to the engine's quality levels 0 to 3. Call() matches the name
 * exactly, including case, and returns false for any other, leaving the level as it was.
 */
#include "frontend/XGraphicsScript.h"

#include "platform/render/QualitySettings.h"

void XGraphicsScript::XLow() {
    pf::QualitySettings::SetQualityLevel(0);
}
void XGraphicsScript::XMedium() {
    pf::QualitySettings::SetQualityLevel(1);
}
void XGraphicsScript::XHigh() {
    pf::QualitySettings::SetQualityLevel(2);
}
void XGraphicsScript::XUltra() {
    pf::QualitySettings::SetQualityLevel(3);
}

bool XGraphicsScript::Call(std::string_view op) {
    if (op == "XLow")
        XLow();
    else if (op == "XMedium")
        XMedium();
    else if (op == "XHigh")
        XHigh();
    else if (op == "XUltra")
        XUltra();
    else
        return false;
    return true;
}
