/*
 * Drives the garage's cosmetic purchases against a spawned car and checks the coin balance, the
 * stored preference keys and the parts the car shows. The keys that belong to one car begin with
 * the spawned object's name, while ownership of decals and wheels is stored without it and so
 * holds for every car. Coins are added before a press, and a button's index or colour is set
 * before CheckPurchase looks up its ownership. Opening the scene again stands for a restart or the
 * race, so what the new car wears has to come from the store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/cars/PlayerCars.h"
#include "content/textures/DecalTextures.h"
#include "customisation/VX_UIModificationWheel.h"
#include "customisation/VX_UI_Color.h"
#include "customisation/VX_UI_Neon.h"
#include "customisation/VX_UI_SetDecal.h"
#include "customisation/VX_UI_Siren.h"
#include "customisation/VX_UI_Spoiler.h"
#include "customisation/VX_VehicleUpgrade_Decal.h"
#include "customisation/VX_VehicleUpgrade_DecalManager.h"
#include "customisation/VX_VehicleUpgrade_Neon.h"
#include "customisation/VX_VehicleUpgrade_NeonManager.h"
#include "customisation/VX_VehicleUpgrade_Paint.h"
#include "customisation/VX_VehicleUpgrade_Siren.h"
#include "customisation/VX_VehicleUpgrade_SirenManager.h"
#include "customisation/VX_VehicleUpgrade_Spoiler.h"
#include "customisation/VX_VehicleUpgrade_SpoilerManager.h"
#include "customisation/VX_VehicleUpgrade_WheelManager.h"
#include "customisation/VX_Wheels.h"
#include "customisation/XNeonGlow.h"
#include "customisation/XSirenLights.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race_ui/VX_UIInfoDisplayer.h"
#include "session/VX_API.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_PrefsX.h"
#include "vehicle/DRV_WheelCollider.h"

namespace {

using pf::Color;
using pf::GameObject;
using pf::Prefs;

// Compares within 1e-5 because expected shades such as red * 0.75 are float products. Alpha is
// compared too, so a change to how a colour is scaled shows up here.
void ExpectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

// A garage in miniature: a car of the list spawned as the garage and the race spawn it, the info
// box for refusals, and purchase buttons built as the garage's panels build them.
class Cosmetics : public zxtest::EngineFixture {
protected:
    // The templates have to be registered before Open, because Spawn looks one up by name and uses
    // the result at once.
    void SetUp() override {
        EngineFixture::SetUp();
        zx::RegisterPlayerCars();
        Open("Kestrel");
    }

    // A fresh scene with `templateName` on show: what a restart, or the race, sees of the store.
    void Open(const char* templateName) {
        // Each Open sets info, buttons and car anew. Buttons, managers and renderers fetched
        // before it belong to the former scene, so tests build or fetch them again afterwards.
        LoadScene([this](pf::Scene& s) {
            GameObject* infoGo = s.CreateObject("Info");
            info = infoGo->AddComponent<VX_UIInfoDisplayer>();
            GameObject* box = infoGo->CreateChild("Not Enough Money");
            box->SetActive(false);
            info->notEnoughMoney = box;
            info->notEnoughMoneyDescText = box->CreateChild("Description")->AddComponent<pf::Text>();
            buttons = s.CreateObject("Buttons");
        });
        Spawn(templateName);
    }
    void Spawn(const char* templateName) {
        const auto* prefab = pf::TemplateLibrary::Find(templateName)->GetComponent<DRV_CarControllerV3>();
        car = DRV::SpawnDRV(prefab, {0, 0, 0}, pf::Quaternion::Identity(), false, false, false);
        StepFrames(2); // the wheels are fitted one physics step after the car wakes
    }
    // A spawned car carries the copy suffix, so the stored keys do too: the wheel choice of the
    // first car is under "Kestrel(Copy)SelectedWheel", not "KestrelSelectedWheel". Asking the live
    // object keeps the tests in step with the prefix.
    std::string Car() const { return car->gameObject()->name; }
    // Switching the car off and on makes its parts take up the stored choices again without
    // loading a scene, so a value written straight to Prefs becomes visible. The two frames give
    // the wheels the same time as in Spawn.
    void Reshow() {
        car->gameObject()->SetActive(false);
        car->gameObject()->SetActive(true);
        StepFrames(2);
    }

    // Leaves out CheckPurchase on purpose of order: the ownership key depends on the index or
    // colour, which the caller has yet to set. Indexed and Swatch set it and then make the call.
    template <class B> B* Button(int price = 5000) {
        GameObject* go = buttons->CreateChild("Button");
        GameObject* row = go->CreateChild("Price");
        auto* b = go->AddComponent<B>();
        b->price = price;
        // The price text sits on the same object as buyButton, so when an owned item hides the row
        // its label goes with it.
        b->buyButton = row;
        b->priceText = row->AddComponent<pf::Text>();
        return b;
    }
    // The index both names the item for sale and selects the ownership key, and -1 stands for
    // "none", which costs nothing.
    template <class B> B* Indexed(int index, int price = 5000) {
        B* b = Button<B>(price);
        b->index = index;
        b->CheckPurchase();
        return b;
    }
    VX_UI_Color* Swatch(const Color& c, int price = 5000) {
        auto* b = Button<VX_UI_Color>(price);
        b->color = c;
        b->CheckPurchase();
        return b;
    }
    // The price comes from the VX_Wheels list, not from an argument. The coin image and its text
    // must exist before the frame at the end, because start looks them up. There is no
    // CheckPurchase call here: the button refreshes its own label as frames pass.
    VX_UIModificationWheel* WheelButton(int index) {
        GameObject* go = buttons->CreateChild("Wheel");
        GameObject* coin = go->CreateChild("Coin");
        coin->AddComponent<pf::Image>();
        coin->CreateChild("Amount")->AddComponent<pf::Text>();
        auto* w = go->AddComponent<VX_UIModificationWheel>();
        w->wheelIndex = index;
        StepFrames(1); // start takes the label, the frame shows the price
        return w;
    }

    // The true argument includes inactive objects, so a manager is found even when the object it
    // sits on is hidden.
    template <class M> M* Manager() const { return car->gameObject()->GetComponentInChildren<M>(true); }
    pf::MeshRenderer* Body() const {
        return car->gameObject()->Find("Body/Paint")->GetComponent<pf::MeshRenderer>();
    }
    // Which parts of kind P are shown, by position.
    template <class P> std::vector<bool> Shown() const {
        // Hidden parts are collected as well, so that a position in the result equals the part's
        // index. With spoiler 1 of four fitted the result is {false, true, false, false}; a search
        // of active parts alone would give one entry and lose the index.
        std::vector<bool> out;
        for (P* p : car->gameObject()->GetComponentsInChildren<P>(true))
            out.push_back(p->gameObject()->activeInHierarchy());
        return out;
    }
    std::string Refusal() const { return info->notEnoughMoneyDescText->text; }

    DRV_CarControllerV3* car = nullptr;
    VX_UIInfoDisplayer* info = nullptr;
    GameObject* buttons = nullptr;
};

TEST_F(Cosmetics, PaintingRedShowsItAtOnceAndWhenShownAgainAndOwnsOnlyRed) {
    VX_API::AddCurrency(6000);
    VX_UI_Color* red = Swatch(Color::Red());
    VX_UI_Color* blue = Swatch(Color::Blue());
    auto chime = std::make_shared<pf::AudioClip>();
    chime->name = "Chime";
    // The clip has to be over within the 0.2 seconds stepped before the second press. Otherwise
    // the first purchase's sound object would still be found and the last check would fail.
    chime->samples.assign(4410, 0);
    red->purchaseSound = chime;
    red->Press();
    EXPECT_NE(red->gameObject()->Find("All Audio Sources/Chime"), nullptr) << "the purchase sounds";

    // A press paints at 0.75 of the swatch, while a car that is shown or spawned takes 0.7 of the
    // stored colour. The red channel is therefore 0.75 here and 0.7 after Reshow.
    ExpectColor(Body()->material.color(), Color::Red() * 0.75f);
    EXPECT_EQ(VX_API::GetCurrency(), 1000);
    // BodyColor holds the colour being worn; the longer key marks one colour as owned. That key
    // contains the colour written out with three decimals, so a change to the text form of a
    // colour would lose track of swatches already bought.
    EXPECT_TRUE(Prefs::HasKey(Car() + "BodyColor"));
    EXPECT_EQ(Prefs::GetInt(Car() + "BodyColorRGBA(1.000, 0.000, 0.000, 1.000)"), 1);
    // Blue looks up its ownership again after red was bought, which shows that ownership is kept
    // per colour. Red needs no such call, since its own press has already updated it.
    blue->CheckPurchase();
    EXPECT_TRUE(red->purchased);
    EXPECT_EQ(red->priceText->text, "");
    EXPECT_FALSE(red->buyButton->activeSelf());
    EXPECT_FALSE(blue->purchased);
    EXPECT_EQ(blue->priceText->text, "5000");

    Reshow();
    ExpectColor(Body()->material.color(), Color::Red() * 0.7f);
    // Owned: pressing again paints without coins, and without the purchase sound.
    StepSeconds(0.2);
    red->Press();
    EXPECT_EQ(VX_API::GetCurrency(), 1000);
    EXPECT_EQ(red->gameObject()->Find("All Audio Sources/Chime"), nullptr);
}

TEST_F(Cosmetics, TheTickFollowsTheFittedItem) {
    VX_API::AddCurrency(10000);
    VX_UI_Color* red = Swatch(Color::Red());
    VX_UI_Color* blue = Swatch(Color::Blue());
    for (VX_UI_Color* b : {red, blue})
        b->fittedMark = b->gameObject()->CreateChild("Fitted");
    // The marks are read after a frame has run, here and after each press.
    StepFrames(1);
    EXPECT_FALSE(
        red->fittedMark->activeSelf()); // nothing painted yet: no tick, not even on the factory colour
    red->Press();
    StepFrames(1);
    EXPECT_TRUE(red->fittedMark->activeSelf());
    blue->Press();
    StepFrames(1);
    // Red is still owned at this point, so the tick means "worn now" and not "bought".
    EXPECT_FALSE(red->fittedMark->activeSelf());
    EXPECT_TRUE(blue->fittedMark->activeSelf());
}

TEST_F(Cosmetics, ANeverPaintedCarWearsItsOwnPaintAndOwnsNoSwatch) {
    // Entry 0 must be the Kestrel that SetUp opens; reordering the list of cars would compare
    // against another car's paint. The factory paint gets the same 0.7 shade as a stored colour.
    const Color factory = Color::Hex(zx::PlayerCarSpecs()[0].paint);
    ExpectColor(Body()->material.color(), factory * 0.7f);
    EXPECT_FALSE(Swatch(factory)->purchased); // not even its own colour
}

TEST_F(Cosmetics, TooFewCoinsChangeNothingAndSayWhatIsMissing) {
    Prefs::SetString("XOptionsLanguage", "German");
    VX_API::AddCurrency(100);
    const Color before = Body()->material.color();
    Swatch(Color::Red())->Press();
    // The message names the shortfall, not the price: 5000 - 100 = 4900. For wheel 3 the expected
    // 5400 follows from a listed price of 5500.
    EXPECT_EQ(Refusal(), "Sie müssen verdienen 4900 mehr Münzen zum Kauf dieser Farbe");
    Indexed<VX_UI_Spoiler>(2)->Press();
    EXPECT_EQ(Refusal(), "You have to earn 4900 more coins to purchase this spoiler");
    WheelButton(3)->OnClick();
    EXPECT_EQ(Refusal(), "Sie müssen verdienen 5400 mehr Münzen, um dieses Rad zu kaufen");

    EXPECT_EQ(VX_API::GetCurrency(), 100);
    ExpectColor(Body()->material.color(), before);
    // HasKey is used because GetInt could not tell a missing key from one stored with the fallback
    // value. A refused press must not write the choice or the ownership.
    EXPECT_FALSE(Prefs::HasKey(Car() + "BodyColor"));
    EXPECT_FALSE(Prefs::HasKey(Car() + "SelectedSpoiler"));
    EXPECT_FALSE(Prefs::HasKey("OwnedWheel3"));
}

TEST_F(Cosmetics, NeonThreeMarksYellowAndNoneHidesEveryNeon) {
    // Exactly the price of one neon, so the balance is 0 when "none" is pressed below and that
    // press succeeds only if it is free.
    VX_API::AddCurrency(5000);
    Indexed<VX_UI_Neon>(3)->Press();
    // Ownership is stored by colour name but the choice by index, so the order of the neons ties
    // the two together: position 3 has to be the yellow one. Moving a neon would make a stored
    // index show another colour than the one bought.
    EXPECT_EQ(Prefs::GetInt(Car() + "Neon_Yellow"), 1);
    EXPECT_EQ(Prefs::GetInt(Car() + "SelectedNeon"), 3);
    EXPECT_EQ(Shown<VX_VehicleUpgrade_Neon>(), (std::vector<bool>{false, false, false, true, false, false}));

    Indexed<VX_UI_Neon>(-1)->Press(); // "none" is never sold
    EXPECT_EQ(Prefs::GetInt(Car() + "SelectedNeon"), -1);
    EXPECT_EQ(Shown<VX_VehicleUpgrade_Neon>(), std::vector<bool>(6, false));
    EXPECT_EQ(VX_API::GetCurrency(), 0);
}

// Owned spoilers stay owned when another is fitted, and across a restart.
TEST_F(Cosmetics, SpoilerTwoThenOneAcrossARestartKeepsBoth) {
    VX_API::AddCurrency(10000);
    Indexed<VX_UI_Spoiler>(2)->Press();
    Indexed<VX_UI_Spoiler>(1)->Press();
    EXPECT_EQ(VX_API::GetCurrency(), 0);

    // The new car has the same object name, so it finds the same keys. Spoiler 1 is shown because
    // it was pressed last. The Pipit opened further down has another name and thus another set of
    // keys.
    Open("Kestrel");
    EXPECT_EQ(Shown<VX_VehicleUpgrade_Spoiler>(), (std::vector<bool>{false, true, false, false}));
    VX_UI_Spoiler* one = Indexed<VX_UI_Spoiler>(1);
    VX_UI_Spoiler* two = Indexed<VX_UI_Spoiler>(2);
    EXPECT_TRUE(one->purchased);
    EXPECT_TRUE(two->purchased);
    EXPECT_FALSE(Indexed<VX_UI_Spoiler>(3)->purchased);
    // With 0 coins left, this press can fit spoiler 2 only because it is already owned.
    two->Press();
    EXPECT_EQ(VX_API::GetCurrency(), 0);
    EXPECT_EQ(Manager<VX_VehicleUpgrade_SpoilerManager>()->selectedIndex, 2);
    // Bought on this car only.
    Open("Pipit");
    EXPECT_FALSE(Indexed<VX_UI_Spoiler>(2)->purchased);
}

TEST_F(Cosmetics, ADecalBoughtOnOneCarIsOwnedOnEveryCar) {
    VX_API::AddCurrency(5000);
    // On the decal manager selectedIndex is the slot, 0 for left and 1 for right, while the
    // button's index is the picture. The slot has to be chosen before the press, which applies the
    // picture to whichever slot is selected.
    Manager<VX_VehicleUpgrade_DecalManager>()->selectedIndex = 1;
    Indexed<VX_UI_SetDecal>(2)->Press();
    EXPECT_EQ(Prefs::GetInt("Decal_2"), 1);
    EXPECT_EQ(Prefs::GetInt(Car() + "DecalRight"), 2);
    // The fallback of -1 makes an absent key read the same as a stored "no decal", so either state
    // of the untouched slot passes.
    EXPECT_EQ(Prefs::GetInt(Car() + "DecalLeft", -1), -1);

    Open("Bramble");
    EXPECT_TRUE(Indexed<VX_UI_SetDecal>(2)->purchased);
    EXPECT_FALSE(Indexed<VX_UI_SetDecal>(3)->purchased);
    EXPECT_TRUE(Indexed<VX_UI_SetDecal>(-1)->purchased); // taking a decal off is free
}

// Uses the bare engine fixture with no player cars. The car is created in the scene rather than
// spawned as a copy, so its name has no suffix and the keys can be written out in full.
class DecalSlots : public zxtest::EngineFixture {};

TEST_F(DecalSlots, StoreUnderTheCarAndTheSlotObjectsNames) {
    VX_VehicleUpgrade_DecalManager* manager = nullptr;
    LoadScene([&](pf::Scene& s) {
        GameObject* car = s.CreateObject("CarA");
        GameObject* decals = car->CreateChild("Decals");
        manager = decals->AddComponent<VX_VehicleUpgrade_DecalManager>();
        manager->materials = {pf::Material(pf::Material::Kind::Transparent, Color::Red()),
                              pf::Material(pf::Material::Kind::Transparent, Color::Blue())};
        // The slot object's name becomes part of the key: "CarA" and "DecalLeft" give
        // "CarADecalLeft". Renaming a slot object would cut it off from choices already stored.
        // The order of creation also fixes the indices, left 0 and right 1.
        for (const char* slot : {"DecalLeft", "DecalRight"}) {
            GameObject* go = decals->CreateChild(slot);
            go->AddComponent<pf::MeshRenderer>();
            go->AddComponent<VX_VehicleUpgrade_Decal>();
        }
    });
    // An ASSERT, because the lines below index both slots.
    ASSERT_EQ(manager->decal.size(), 2u);
    manager->selectedIndex = 0;
    manager->SetDecalMaterial(1);
    manager->selectedIndex = 1;
    manager->SetDecalMaterial(0);
    EXPECT_EQ(Prefs::GetInt("CarADecalLeft"), 1);
    EXPECT_EQ(Prefs::GetInt("CarADecalRight"), 0);
    // Slot 0 keeps material 1, the blue one, although slot 1 has been set since.
    ExpectColor(manager->decal[0]->decal->material.color(), Color::Blue());
    // The selected slot is still 1, so this clears the right side alone. Clearing stores -1 and
    // does not delete the key.
    manager->SetDecalMaterial(-1);
    EXPECT_EQ(Prefs::GetInt("CarADecalRight"), -1);
    EXPECT_EQ(manager->decal[1]->decal->material.color().a, 0.0f); // the see-through null material,
    EXPECT_FALSE(manager->decal[1]->decal->enabled());             // not even drawn
    EXPECT_TRUE(manager->decal[0]->decal->enabled());
}

TEST_F(Cosmetics, AFreeWheelIsUnlockedFromTheFirstFrameAndFitsWithoutCoins) {
    // The test rests on wheel 0 being free in the list, and a price of 0 or below counts as free.
    // If the list changes, this stops the test with a clear cause.
    ASSERT_LE(VX_Wheels::Instance()->wheels[0].price, 0);
    VX_UIModificationWheel* free = WheelButton(0);
    EXPECT_EQ(free->priceLabel->text, "UNLOCKED");
    EXPECT_FALSE(free->priceImage->enabled());
    // One click is enough here because there is nothing to buy; a wheel with a price needs one
    // click to buy and another to fit.
    free->OnClick();
    StepFrames(1);
    EXPECT_EQ(Prefs::GetInt(Car() + "SelectedWheel"), 0);
    EXPECT_EQ(Manager<VX_VehicleUpgrade_WheelManager>()->fittedWheel(), 0);
    EXPECT_EQ(VX_API::GetCurrency(), 0);
}

TEST_F(Cosmetics, BuyingAWheelOwnsItForEveryCarAndTheNextPressFitsIt) {
    const int price = VX_Wheels::Instance()->wheels[2].price;
    // The 7 extra coins show that exactly the listed price was taken, and only once.
    VX_API::AddCurrency(price + 7);
    VX_UIModificationWheel* w = WheelButton(2);
    EXPECT_EQ(w->priceLabel->text, std::to_string(price));
    w->OnClick();
    StepFrames(1);
    EXPECT_EQ(VX_API::GetCurrency(), 7);
    EXPECT_EQ(w->priceLabel->text, "UNLOCKED");
    // Buying leaves the choice alone: no key is written and the fitted wheel stays at -1, meaning
    // none from the list.
    EXPECT_FALSE(Prefs::HasKey(Car() + "SelectedWheel"));
    EXPECT_EQ(Manager<VX_VehicleUpgrade_WheelManager>()->fittedWheel(), -1);

    w->OnClick();
    EXPECT_EQ(Prefs::GetInt(Car() + "SelectedWheel"), 2);
    std::vector<DRV_WheelCollider*> wheels;
    car->GetWheels(wheels);
    // A fitted wheel is a copy of its template placed under the corner's wheel model, so its name
    // is the listed name plus the copy suffix.
    const std::string fitted = VX_Wheels::Instance()->wheels[2].wheel + std::string(pf::kCopySuffix);
    for (DRV_WheelCollider* wheel : wheels)
        EXPECT_NE(wheel->wheelModel->Find(fitted), nullptr);
    // Trying wheels on leaves one fitted wheel per corner, not one per try.
    WheelButton(0)->OnClick();
    StepFrames(1);
    for (DRV_WheelCollider* wheel : wheels) {
        // Counts children by the copy suffix, which the fitted wheels carry. Wheel 2 was on before
        // wheel 0, so a result of 2 would mean that the earlier copy was left behind.
        int copies = 0;
        for (size_t i = 0; i < wheel->wheelModel->childCount(); ++i)
            copies += wheel->wheelModel->GetChild(i)->name.ends_with(pf::kCopySuffix);
        EXPECT_EQ(copies, 1);
    }

    Open("Wren");
    EXPECT_EQ(WheelButton(2)->priceLabel->text, "UNLOCKED");
}

// What the garage stores is what a car spawned afresh (the race's copy) wears.
TEST_F(Cosmetics, TheRaceCopyWearsWhatTheGarageFitted) {
    // Plenty for every purchase below, so no press is refused and the test depends on storing and
    // reading alone.
    VX_API::AddCurrency(100000);
    Swatch(Color::Blue())->Press();
    Indexed<VX_UI_Spoiler>(3)->Press();
    Indexed<VX_UI_Siren>(0)->Press();
    Indexed<VX_UI_Neon>(1)->Press();
    Manager<VX_VehicleUpgrade_DecalManager>()->selectedIndex = 0;
    Indexed<VX_UI_SetDecal>(4)->Press();
    VX_UIModificationWheel* w = WheelButton(5);
    // The first click buys wheel 5 and the second fits it.
    w->OnClick();
    w->OnClick();

    Open("Kestrel");
    ExpectColor(Body()->material.color(), Color::Blue() * 0.7f);
    EXPECT_EQ(Shown<VX_VehicleUpgrade_Spoiler>(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(Shown<VX_VehicleUpgrade_Siren>(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Shown<VX_VehicleUpgrade_Neon>(), (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(Manager<VX_VehicleUpgrade_WheelManager>()->fittedWheel(), 5);
    const auto* decals = Manager<VX_VehicleUpgrade_DecalManager>();
    EXPECT_EQ(decals->decal[0]->decal->material.mainTexture, decals->materials[4].mainTexture);
    EXPECT_EQ(decals->decal[1]->decal->material.color().a, 0.0f);
    // Only the worn decal's image is drawn for it, and every car wearing it shares that one.
    for (size_t i = 0; i < decals->materials.size(); ++i)
        EXPECT_EQ(decals->materials[i].mainTexture != nullptr, i == 4) << "decal " << i;
    EXPECT_EQ(decals->materials[4].mainTexture, zx::DecalTexture(4));
    // The fitted wing wears the body's paint, at the body's shade.
    auto* wing = car->gameObject()->GetComponentsInChildren<VX_VehicleUpgrade_Spoiler>(true)[3];
    ExpectColor(wing->bodyRenderer->material.color(), Color::Blue() * 0.7f);
}

// The garage's camera comes close and low: it shows the whole wheel and the whole glow, where
// the race draws leaner ones.
TEST_F(Cosmetics, TheGarageShowsTheWholeWheelAndGlow) {
    // Written straight to the store without a purchase: a spawned car wears the stored choice
    // whether or not the item is marked as owned. Car() is read before Open, and the new Kestrel
    // gets the same name.
    Prefs::SetInt(Car() + "SelectedWheel", 2);
    Prefs::SetInt(Car() + "SelectedNeon", 1);
    Open("Kestrel");
    std::vector<DRV_WheelCollider*> wheels;
    car->GetWheels(wheels);
    int fitted = 0;
    for (DRV_WheelCollider* w : wheels)
        for (pf::MeshRenderer* r : w->wheelModel->GetComponentsInChildren<pf::MeshRenderer>()) {
            if (r->gameObject() == w->wheelModel.Get()) continue; // the stock wheel, hidden
            ++fitted;
            EXPECT_EQ(r->mesh->name, "Wheel");
        }
    // One wheel mesh for each of the four corners. Without this count the check inside the loop
    // would pass if no wheel had been fitted; the glow count below serves the same end.
    EXPECT_EQ(fitted, 4);
    int glows = 0;
    for (XNeonGlow* n : car->gameObject()->GetComponentsInChildren<XNeonGlow>())
        if (n->gameObject()->activeInHierarchy()) {
            ++glows;
            EXPECT_EQ(n->glow->mesh, n->studioGlow);
        }
    EXPECT_EQ(glows, 1);
}

TEST_F(Cosmetics, DamagedStoredChoicesAreLoggedAndShowNothing) {
    // Each value lies outside its list. Neon 6 is the first one past the six neons at 0 to 5, and
    // siren -3 is negative without being the -1 that means "none".
    const struct {
        const char* suffix;
        int value;
    } bad[] = {{"SelectedSpoiler", 99},
               {"SelectedSiren", -3},
               {"SelectedNeon", 6},
               {"SelectedWheel", 42},
               {"DecalLeft", 8}};
    for (const auto& b : bad)
        Prefs::SetInt(Car() + b.suffix, b.value);
    Prefs::SetString(Car() + "BodyColor", "red");
    // The capture has to exist before Open, because the complaints are logged while the car is
    // being spawned.
    pf::LogCapture log;
    Open("Kestrel");
    for (const auto& b : bad) {
        EXPECT_TRUE(log.Contains(Car() + b.suffix + " holds " + std::to_string(b.value))) << b.suffix;
        EXPECT_EQ(Prefs::GetInt(Car() + b.suffix), b.value) << "kept for the player's next choice";
    }
    EXPECT_TRUE(log.Contains(Car() + "BodyColor is not a colour"));
    EXPECT_EQ(Shown<VX_VehicleUpgrade_Spoiler>(), std::vector<bool>(4, false));
    EXPECT_EQ(Shown<VX_VehicleUpgrade_Siren>(), std::vector<bool>(2, false));
    EXPECT_EQ(Shown<VX_VehicleUpgrade_Neon>(), std::vector<bool>(6, false));
    EXPECT_EQ(Manager<VX_VehicleUpgrade_WheelManager>()->fittedWheel(), -1);
    EXPECT_EQ(Manager<VX_VehicleUpgrade_DecalManager>()->decal[0]->lastSelected, -1);
    // Text that cannot be read as a colour falls back to the factory paint, at the usual 0.7
    // shade.
    ExpectColor(Body()->material.color(), Color::Hex(zx::PlayerCarSpecs()[0].paint) * 0.7f);
}

TEST_F(Cosmetics, SirenLensesTakeTurnsOnlyWhileTheHornSounds) {
    Prefs::SetInt(Car() + "SelectedSiren", 1);
    Reshow();
    // Called without the true argument, so it finds the lights of the siren on show and not those
    // of the hidden one.
    XSirenLights* lights = car->gameObject()->GetComponentInChildren<XSirenLights>();
    ASSERT_NE(lights, nullptr);
    // Adding red and blue lets one test serve both lenses. The emission has to exceed full
    // strength: (1, 0, 0) sums to exactly 1 and does not count as lit, while (2, 0, 0) does.
    const auto lit = [](const pf::Ref<pf::MeshRenderer>& lens) {
        const Color e = lens->material.emissionColor();
        return e.r + e.b > 1.0f;
    };
    EXPECT_FALSE(lit(lights->redLens) || lit(lights->blueLens));
    // Whatever its name suggests, this flag is what sets the siren going, and the lenses follow it
    // from the next frame.
    car->highBeamHeadLightsOn = true;
    bool sawRed = false, sawBlue = false;
    // Thirty frames must be long enough for both lenses to have a turn. In each of them, the first
    // included, exactly one is lit, so there is no dark gap between turns.
    for (int i = 0; i < 30; ++i) {
        StepFrames(1);
        EXPECT_NE(lit(lights->redLens), lit(lights->blueLens)); // one at a time
        sawRed |= lit(lights->redLens);
        sawBlue |= lit(lights->blueLens);
    }
    EXPECT_TRUE(sawRed && sawBlue);
    car->highBeamHeadLightsOn = false;
    StepFrames(1);
    EXPECT_FALSE(lit(lights->redLens) || lit(lights->blueLens));
}

} // namespace
