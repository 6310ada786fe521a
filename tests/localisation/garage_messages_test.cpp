/*
 * Checks the label for buying a car and the refusals shown when coins are short, across the kinds
 * of garage item and the languages. A refusal is the language's prefix, the missing amount and a
 * suffix for the kind, joined in that order. The language comes from the XOptionsLanguage pref or
 * from an argument; a case that relies on the pref has to store it before the call.
 */
#include <gtest/gtest.h>

#include <string>

#include "localisation/XGarageMessages.h"
#include "localisation/XLanguage.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineFixture.h"

namespace {

using Kind = XGarageMessages::Kind;

// The order is that of kEnglish, which is read with the same index; a kind added or moved here
// needs the same change there.
constexpr Kind kAllKinds[] = {Kind::Car,  Kind::Upgrade, Kind::Wheel, Kind::Paint,
                              Kind::Neon, Kind::Decal,   Kind::Siren, Kind::Spoiler};
// Decal, Siren and Spoiler are left out because they read English in each language.
constexpr Kind kTranslatedKinds[] = {Kind::Car, Kind::Upgrade, Kind::Wheel, Kind::Paint, Kind::Neon};

const char* kEnglish[] = {
    "You have to earn 400 more coins to buy this car!",
    "You have to earn 400 more coins to purchase this upgrade",
    "You have to earn 400 more coins to buy this wheel",
    "You have to earn 400 more coins to purchase this paint",
    "You have to earn 400 more coins to purchase this neon",
    "You have to earn 400 more coins to purchase this decal",
    "You have to earn 400 more coins to purchase this siren",
    "You have to earn 400 more coins to purchase this spoiler",
};

class GarageMessages : public zxtest::EngineFixture {};

TEST_F(GarageMessages, GermanCarOf500With100CoinsReadsAsDesigned) {
    pf::Prefs::SetString("XOptionsLanguage", "German");
    EXPECT_EQ(XGarageMessages::BuyCarLabel(500), "KAUFEN FÜR 500");
    // Refusal takes the shortfall, not the price: with 100 coins against a price of 500 it is
    // given 400.
    EXPECT_EQ(XGarageMessages::Refusal(Kind::Car, 500 - 100),
              "Sie müssen verdienen 400 mehr Münzen, um dieses Auto zu kaufen!");
}

TEST_F(GarageMessages, LanguagesWithoutTextsOfTheirOwnGetEnglishForEveryKind) {
    for (const char* language : {"English", "Italian", "", "german", "Klingon"}) {
        pf::Prefs::SetString("XOptionsLanguage", language);
        EXPECT_EQ(XGarageMessages::BuyCarLabel(25000), "BUY FOR 25000") << language;
        for (size_t k = 0; k < std::size(kAllKinds); ++k)
            EXPECT_EQ(XGarageMessages::Refusal(kAllKinds[k], 400), kEnglish[k]) << language << " kind " << k;
    }
    // With the key gone the language reads as none, which gives English just as the stored empty
    // string does. Index 2 is the wheel text.
    pf::Prefs::DeleteKey("XOptionsLanguage");
    EXPECT_EQ(XGarageMessages::Refusal(Kind::Wheel, 400), kEnglish[2]);
}

TEST_F(GarageMessages, DecalSirenAndSpoilerAreEnglishInEveryLanguage) {
    for (std::string_view language : XLanguage::kNames) {
        EXPECT_EQ(XGarageMessages::Refusal(Kind::Decal, 400, language), kEnglish[5]) << language;
        EXPECT_EQ(XGarageMessages::Refusal(Kind::Siren, 400, language), kEnglish[6]) << language;
        EXPECT_EQ(XGarageMessages::Refusal(Kind::Spoiler, 400, language), kEnglish[7]) << language;
    }
}

TEST_F(GarageMessages, EachTranslatedLanguageHasItsOwnLabelAndRefusals) {
    struct Row {
        const char* language;
        const char* label;
        const char* car;
    };
    const Row rows[] = {
        {"Spanish", "COMPRAR POR 7", "Hay que ganar 7 más monedas para comprar este coche!"},
        {"Chinese", "买入价 7", "你必须赚取 7 更多的硬币来购买这辆车!"},
        {"Russian", "КУПИТЬ ЗА 7", "Вы должны заработать 7 больше монет, чтобы купить этот автомобиль!"},
        {"German", "KAUFEN FÜR 7", "Sie müssen verdienen 7 mehr Münzen, um dieses Auto zu kaufen!"},
        {"Romanian", "CUMPĂRAȚI PENTRU 7", "Trebuie să câștigi 7 monede pentru a cumpăra această mașină!"},
        {"Portuguese", "COMPRAR POR 7", "Tem de ganhar 7 mais moedas para comprar este carro!"},
        {"Korean", "사다 7", "당신은 벌어야합니다 7 이 차를 사기 위해 더 많은 코인을 구매하세요!"},
        {"Turkish", "İÇİN SATIN AL 7", "Kazanmak zorundasın 7 Bu arabayı almak için daha fazla para!"},
        {"French", "ACHETER POUR 7", "Vous devez gagner 7 plus de pièces pour acheter cette voiture !"},
    };
    for (const Row& r : rows) {
        pf::Prefs::SetString("XOptionsLanguage", r.language);
        EXPECT_EQ(XGarageMessages::BuyCarLabel(7), r.label);
        EXPECT_EQ(XGarageMessages::Refusal(Kind::Car, 7), r.car);
        // The other translated kinds share the language's prefix and carry a suffix of their own.
        std::string_view prefix = XGarageMessages::RefusalPrefix(Kind::Car, r.language);
        for (Kind k : kTranslatedKinds) {
            std::string msg = XGarageMessages::Refusal(k, 7);
            std::string_view suffix = XGarageMessages::RefusalSuffix(k, r.language);
            EXPECT_EQ(msg, std::string(prefix) + "7" + std::string(suffix)) << r.language;
            // The suffix has to bring the space after the number, as the parts are joined with
            // nothing between them.
            EXPECT_TRUE(suffix.starts_with(' ')) << r.language;
            // A kind still missing its translation would read the English suffix and fail here.
            EXPECT_NE(suffix, XGarageMessages::RefusalSuffix(k, "English")) << r.language;
        }
    }
    // The loop leaves French stored, so the Korean and Romanian texts here show that a language
    // passed in wins over the pref.
    EXPECT_EQ(XGarageMessages::Refusal(Kind::Upgrade, 400, "Korean"),
              "당신은 벌어야합니다 400 코인을 더 모아야 이 업그레이드를 구매할 수 있습니다");
    // The wording does not follow the number: 1 still gets the plural "monede".
    EXPECT_EQ(XGarageMessages::Refusal(Kind::Neon, 1, "Romanian"),
              "Trebuie să câștigi 1 monede pentru a achiziționa acest neon");
}

TEST_F(GarageMessages, NumbersArePlainWholeNumbers) {
    EXPECT_EQ(XGarageMessages::BuyCarLabel(1234567, "English"), "BUY FOR 1234567");
    // Coins may have gone negative: the shortfall can exceed any int.
    EXPECT_EQ(XGarageMessages::Refusal(Kind::Car, 2147483647LL + 10, "English"),
              "You have to earn 2147483657 more coins to buy this car!");
}

} // namespace
