#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Automation.h"

namespace pf::automation {

/// Splits arguments at spaces. A word in double quotes may hold spaces ("Canvas/Main Menu"); the
/// quotes are not part of it. An unclosed quote is an Automation::Error.
std::vector<std::string_view> Words(std::string_view args);
/// A whole decimal integer, or an Automation::Error naming `what`.
long long ParseInt(std::string_view s, std::string_view what);
/// A finite decimal number, or an Automation::Error naming `what`.
double ParseNumber(std::string_view s, std::string_view what);
/// Throws an Automation::Error with the message.
[[noreturn]] void Fail(std::string message);

} // namespace pf::automation
