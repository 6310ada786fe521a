/*
 * Builds the garage's purchase texts from constant tables with one column per language. A buy
 * label is a prefix followed by the price; a refusal is a prefix, the missing amount and a suffix
 * chosen by the kind of item. The overloads without a language fetch the stored one and pass it to
 * the overload that does the work. The prefix and suffix views point at string literals, so they
 * stay valid for the whole run.
 */
#include "localisation/XGarageMessages.h"

#include <array>

#include "localisation/XLanguage.h"
#include "platform/text/XNumberFormat.h"

namespace {

// Columns: English first, then XLanguage::kTranslated in order.
constexpr size_t kColumns = 1 + XLanguage::kTranslated.size();
using Row = std::array<std::string_view, kColumns>;

// Entries are matched to languages by position alone. A row with too few strings still compiles
// and leaves its last columns empty, so a new language needs its string at the same position in
// every row. The trailing space separates the number appended next, as in "BUY FOR 400".
constexpr Row kLabelPrefix = {"BUY FOR ",       "COMPRAR POR ",      "买入价 ",      "КУПИТЬ ЗА ",
                              "KAUFEN FÜR ",    "CUMPĂRAȚI PENTRU ", "COMPRAR POR ", "사다 ",
                              "İÇİN SATIN AL ", "ACHETER POUR "};

// Each entry ends in a space and each suffix below begins with one, so the number between them
// needs no spacing of its own.
constexpr Row kRefusalPrefix = {"You have to earn ",     "Hay que ganar ",        "你必须赚取 ",
                                "Вы должны заработать ", "Sie müssen verdienen ", "Trebuie să câștigi ",
                                "Tem de ganhar ",        "당신은 벌어야합니다 ",  "Kazanmak zorundasın ",
                                "Vous devez gagner "};

constexpr Row kCar = {" more coins to buy this car!",
                      " más monedas para comprar este coche!",
                      " 更多的硬币来购买这辆车!",
                      " больше монет, чтобы купить этот автомобиль!",
                      " mehr Münzen, um dieses Auto zu kaufen!",
                      " monede pentru a cumpăra această mașină!",
                      " mais moedas para comprar este carro!",
                      " 이 차를 사기 위해 더 많은 코인을 구매하세요!",
                      " Bu arabayı almak için daha fazla para!",
                      " plus de pièces pour acheter cette voiture !"};

constexpr Row kUpgrade = {
    " more coins to purchase this upgrade", " monedas más para comprar esta mejora", " 更多硬币购买此升级",
    " больше монет для покупки этого обновления", " mehr Münzen, um dieses Upgrade zu kaufen",
    " monede pentru a cumpăra această piesă", " mais moedas para comprar esta atualização",
    // Reads with the number before it: "400 코인을 더 모아야 이 업그레이드를 구매할 수 있습니다".
    " 코인을 더 모아야 이 업그레이드를 구매할 수 있습니다",
    " bu yükseltmeyi satın almak için daha fazla jeton", " plus de pièces pour acheter cette mise à niveau"};

constexpr Row kWheel = {" more coins to buy this wheel",
                        " monedas más para comprar esta rueda",
                        " 更多的硬币来购买这个轮子",
                        " больше монет, чтобы купить это колесо",
                        " mehr Münzen, um dieses Rad zu kaufen",
                        " monede pentru a cumpăra această roată",
                        " mais moedas para comprar esta roda",
                        " 이 바퀴를 사기 위해 더 많은 동전",
                        " bu tekerleği satın almak için daha fazla para",
                        " plus de pièces pour acheter cette roue"};

constexpr Row kPaint = {" more coins to purchase this paint",
                        " más monedas para comprar esta pintura",
                        " 更多的硬币来购买这种涂料",
                        " больше монет для покупки этой краски",
                        " mehr Münzen zum Kauf dieser Farbe",
                        " monede pentru a cumpăra această vopsea",
                        " mais moedas para comprar esta tinta",
                        " 이 페인트를 구입하기 위해 더 많은 동전",
                        " bu boyayı satın almak için daha fazla para",
                        " plus de pièces pour acheter cette peinture"};

constexpr Row kNeon = {" more coins to purchase this neon",
                       " monedas más para comprar este neón",
                       " 更多的硬币来购买这个霓虹灯",
                       " больше монет для покупки этого неона",
                       " mehr Münzen zum Kauf dieses Neons",
                       " monede pentru a achiziționa acest neon",
                       " mais moedas para comprar este néon",
                       " 이 네온을 구매하기 위해 더 많은 코인",
                       " bu neonu satın almak için daha fazla para",
                       " plus de pièces pour acheter ce néon"};

// Single strings and not rows, because these three kinds have English text only. EnglishOnly() has
// to list the same three.
constexpr std::string_view kDecal = " more coins to purchase this decal";
constexpr std::string_view kSiren = " more coins to purchase this siren";
constexpr std::string_view kSpoiler = " more coins to purchase this spoiler";

// Adding 1 steps over the English column: index 0 becomes column 1, the Spanish text, while an
// index of -1 gives column 0, English. The rows are indexed without a range check, so the result
// has to stay below kColumns.
size_t Column(std::string_view language) {
    return static_cast<size_t>(XLanguage::TranslatedIndex(language) + 1);
}

// Names the kinds whose suffix is not translated, so that RefusalPrefix() starts the sentence in
// English as well. Without it a Spanish player would read "Hay que ganar 400 more coins to
// purchase this decal". Once a kind gets a translated row, it has to leave this list.
bool EnglishOnly(XGarageMessages::Kind kind) {
    using K = XGarageMessages::Kind;
    return kind == K::Decal || kind == K::Siren || kind == K::Spoiler;
}

} // namespace

std::string_view XGarageMessages::LabelPrefix(std::string_view language) {
    return kLabelPrefix[Column(language)];
}

std::string_view XGarageMessages::RefusalPrefix(Kind kind, std::string_view language) {
    return kRefusalPrefix[EnglishOnly(kind) ? 0 : Column(language)];
}

std::string_view XGarageMessages::RefusalSuffix(Kind kind, std::string_view language) {
    size_t c = Column(language);
    switch (kind) {
    case Kind::Car:
        return kCar[c];
    case Kind::Upgrade:
        return kUpgrade[c];
    case Kind::Wheel:
        return kWheel[c];
    case Kind::Paint:
        return kPaint[c];
    case Kind::Neon:
        return kNeon[c];
    case Kind::Decal:
        return kDecal;
    case Kind::Siren:
        return kSiren;
    case Kind::Spoiler:
        return kSpoiler;
    }
    // Reached only when no case matches `kind`; the English car text then gives the function a
    // defined result.
    return kCar[0];
}

std::string XGarageMessages::BuyCarLabel(long long price) {
    return BuyCarLabel(price, XLanguage::Stored());
}

std::string XGarageMessages::BuyCarLabel(long long price, std::string_view language) {
    std::string s(LabelPrefix(language));
    XNumberFormat::AppendInteger(s, price);
    return s;
}

std::string XGarageMessages::Refusal(Kind kind, long long shortfall) {
    return Refusal(kind, shortfall, XLanguage::Stored());
}

// `shortfall` is the amount still missing, not the price, and is printed as passed. For a car at
// 900 and a balance of 500 the caller passes 400, and the English text reads "You have to earn 400
// more coins to buy this car!".
std::string XGarageMessages::Refusal(Kind kind, long long shortfall, std::string_view language) {
    std::string s(RefusalPrefix(kind, language));
    XNumberFormat::AppendInteger(s, shortfall);
    s += RefusalSuffix(kind, language);
    return s;
}
