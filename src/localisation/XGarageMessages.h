#pragma once
#include <string>
#include <string_view>

/// The garage's purchase texts: the buy-car button label and the refusals shown when the coins
/// fall short, built from a prefix and a suffix per language with a plain whole number between.
/// The nine translated languages select their own words; every other value ("English",
/// "Italian", empty, anything else) the English ones. Decal, siren and spoiler refusals are
/// English in every language, prefix included.
class XGarageMessages {
public:
    /// What a refused purchase was for.
    enum class Kind { Car, Upgrade, Wheel, Paint, Neon, Decal, Siren, Spoiler };

    /// Label prefix + price, reading the stored language now: "BUY FOR 25000".
    static std::string BuyCarLabel(long long price);
    static std::string BuyCarLabel(long long price, std::string_view language);

    /// Refusal prefix + shortfall + the kind's suffix, reading the stored language now:
    /// "You have to earn 400 more coins to buy this car!". `shortfall` is price - coins.
    static std::string Refusal(Kind kind, long long shortfall);
    static std::string Refusal(Kind kind, long long shortfall, std::string_view language);

    /// The pieces, for callers that lay the number out themselves.
    static std::string_view LabelPrefix(std::string_view language);
    static std::string_view RefusalPrefix(Kind kind, std::string_view language);
    static std::string_view RefusalSuffix(Kind kind, std::string_view language);
};
