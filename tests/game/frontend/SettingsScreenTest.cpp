// The settings panel and the controls page of the main menu, and the player's options.json behind
// them: what each control changes, what is kept, and what a damaged file does.

#include "tests/game/frontend/FrontEndWorld.h"

#include "game/core/statics_.h"
#include "game/frontend/PlayerSettings.h"
#include "game/frontend/controlsMenu.h"
#include "game/frontend/menuNavigation.h"
#include "game/frontend/padNotice.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

using engine::KeyCode;
using frontend_test::FrontEndWorld;
using game::PlayerSettings;

constexpr int Menu = 1;
// The trailing slash lets a control's name be appended directly, as in Panel + "MasterDown".
const std::string Panel = "Canvas/SettingsPanel/Frame/";
const std::string Controls = "Canvas/ControlsPanel/Frame/";

float parameter(FrontEndWorld& w, const char* mixer, const char* name) {
    // 999 is far above the levels expected here, so a comparison fails plainly if getFloat leaves
    // db unwritten.
    float db = 999;
    w.engine().assets().get<engine::AudioMixer>(mixer)->getFloat(name, db);
    return db;
}

// Opens the file afresh on each call, so a test sees what is on disk at that moment; parse throws
// if the file is absent or malformed.
nlohmann::json stored(FrontEndWorld& w) {
    std::ifstream in(w.dataDir() / PlayerSettings::FileName);
    return nlohmann::json::parse(in);
}

void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // reader opens the file.
    std::ofstream(file) << text;
}

void openSettings(FrontEndWorld& w) {
    w.load(Menu);
    w.frames(2);
    w.click("Canvas/Settings");
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_TRUE(w.shown("Canvas/SettingsPanel"));
}

TEST(PlayerSettings, VolumePercentsAreDecibelsWithZeroSilent) {
    EXPECT_FLOAT_EQ(PlayerSettings::decibels(100), 0);
    EXPECT_FLOAT_EQ(PlayerSettings::decibels(0), -80);
    // The expected figures fit 40 * log10(percent / 100): 50 gives 40 * -0.301 = -12.04, and 10
    // gives 40 * -1 = -40.
    EXPECT_NEAR(PlayerSettings::decibels(50), -12.04f, 0.01f);
    EXPECT_NEAR(PlayerSettings::decibels(10), -40, 0.01f);
    // One percent lands at about -80 on the same curve, level with the value for zero, so the
    // bound leaves a little room for rounding.
    EXPECT_GT(PlayerSettings::decibels(1), -80.01f);
    EXPECT_FLOAT_EQ(PlayerSettings::decibels(150), 0) << "clamped";
}

TEST(PlayerSettings, ADamagedFileIsNamedAndTheDefaultsApply) {
    const auto dir = std::filesystem::temp_directory_path() / "k9-player-settings-damaged";
    // Each pair holds a file's text and a fragment of the message it must produce. The fragments
    // are searched for, not compared whole, so wording around them may change.
    const std::pair<const char*, const char*> cases[] = {
        {"{not json", "not a JSON document"},
        {R"({"audio": {"master": 101}})", "field \"audio.master\": expected a whole percent 0..100, got 101"},
        {R"({"audio": {"music": 0.5}})", "field \"audio.music\""},
        {R"({"display": {"frameRateCap": 75}})", "field \"display.frameRateCap\": expected one of 0 (none)"},
        {R"({"display": {"vsync": "yes"}})", "field \"display.vsync\""},
        {R"({"volume": 3})", "field \"volume\": unknown key"},
        {R"({"input": {"buttons": {"Jump": {"keys": ["Spacebar"]}}}})", "unknown key name \"Spacebar\""},
    };
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(text);
        write(dir / "options.json", text);
        // The file is read during construction, so it has to be written before this line in every
        // round.
        const PlayerSettings s(dir / "options.json", engine::InputSettings::builtIn());
        EXPECT_NE(s.loadProblem().find((dir / "options.json").string()), std::string::npos) << s.loadProblem();
        EXPECT_NE(s.loadProblem().find(problem), std::string::npos) << s.loadProblem();
        // Values{} holds the defaults, so a rejected file must leave the object equal to one that
        // was never configured.
        EXPECT_EQ(s.values(), PlayerSettings::Values{}) << "nothing half-applied";
    }
    std::filesystem::remove_all(dir);
}

TEST(PlayerSettings, SavedValuesAndBindingsComeBackAndNewShippedNamesStay) {
    const auto dir = std::filesystem::temp_directory_path() / "k9-player-settings-roundtrip";
    // A file left by an interrupted run would otherwise be loaded by the first PlayerSettings
    // below.
    std::filesystem::remove_all(dir);
    engine::InputSettings shipped = engine::InputSettings::builtIn();
    shipped.buttons["Jump"].keys = {KeyCode::Space};
    {
        PlayerSettings s(dir / "options.json", shipped);
        s.setValues({.master = 70, .music = 40, .effects = 0, .vsync = false, .frameRateCap = 60});
        // Bindings are edited as a copy and handed back whole; changing b alone has no effect on
        // s.
        engine::InputSettings b = s.bindings();
        b.buttons["Jump"].keys = {KeyCode::J};
        s.setBindings(b);
    }
    // A later version ships a new button; the player's file does not know it.
    shipped.buttons["Whistle"].keys = {KeyCode::H};
    // Reads the same file against the larger shipped set. Jump must come from the file (J, not the
    // shipped Space), while Whistle, absent from the file, must come from the shipped set (H).
    const PlayerSettings again(dir / "options.json", shipped);
    EXPECT_TRUE(again.loadProblem().empty()) << again.loadProblem();
    // The positional values follow the field order used above: master, music, effects, vsync,
    // frameRateCap.
    EXPECT_EQ(again.values(), (PlayerSettings::Values{70, 40, 0, false, 60}));
    EXPECT_EQ(again.bindings().buttons.at("Jump").keys, std::vector<KeyCode>{KeyCode::J});
    EXPECT_EQ(again.bindings().buttons.at("Whistle").keys, std::vector<KeyCode>{KeyCode::H});
    std::filesystem::remove_all(dir);
}

TEST(PlayerSettings, OnlyOverlapsTheShippedBindingsDoNotHaveAreConflicts) {
    engine::InputSettings shipped = engine::InputSettings::builtIn();
    shipped.buttons["Jump"].keys = {KeyCode::Space};
    shipped.buttons["fly"].keys = {KeyCode::F};
    shipped.buttons["pickUp"].keys = {KeyCode::F};
    PlayerSettings s({}, shipped);
    EXPECT_TRUE(s.conflicts().empty()) << "fly and pick up share F by design";
    engine::InputSettings b = shipped;
    // F now drives three buttons, which makes three pairs: Jump with fly, Jump with pickUp, and
    // fly with pickUp. The last pair is already in the shipped bindings, so two conflicts remain.
    b.buttons["Jump"].keys = {KeyCode::F};
    s.setBindings(b);
    const auto conflicts = s.conflicts();
    // ASSERT rather than EXPECT, because the lines below index both entries.
    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_EQ(conflicts[0].source, "Key F");
    EXPECT_EQ(conflicts[0].first, "Jump");
    EXPECT_EQ(conflicts[0].second, "fly");
    EXPECT_EQ(conflicts[1].second, "pickUp");
}

TEST(SettingsScreen, VolumesDriveTheMixersWithTheTogglesAndAreKept) {
    FrontEndWorld w;
    openSettings(w);
    EXPECT_EQ(w.text(Panel + "MasterValue"), "100 %");
    w.click(Panel + "MasterDown");
    w.click(Panel + "MasterDown");
    EXPECT_EQ(w.text(Panel + "MasterValue"), "80 %");
    // Two clicks of 10 percent leave 80, which is about -3.88 dB on the main mixer. The vehicles
    // mixer adds its own 5 dB to that, giving about 1.12.
    EXPECT_FLOAT_EQ(parameter(w, "MainMixer", "Master"), PlayerSettings::decibels(80));
    EXPECT_FLOAT_EQ(parameter(w, "VehiclesMixer", "Master"), 5 + PlayerSettings::decibels(80))
        << "the other mixers carry effects under the player's master";
    // The music slider dragged to 60 %: the music level is the menu's maximum less that.
    auto* slider = w.object(Panel + "MusicVolumeSlider").getComponent<engine::Slider>();
    slider->setValue(60);
    w.frames(1);
    EXPECT_EQ(w.text(Panel + "MusicVolumeValue"), "60 %");
    // The menu's maximum for music is 1 dB, so 60 percent gives 1 - 8.87, about -7.87 dB.
    EXPECT_FLOAT_EQ(parameter(w, "MainMixer", "vM"), 1 + PlayerSettings::decibels(60));
    // The music toggle still silences it, and brings the player's level back.
    w.click(Panel + "Music");
    // The toggle forces the mixer to silence without touching the chosen percentage, which is why
    // the second click can restore the level for 60.
    EXPECT_FLOAT_EQ(parameter(w, "MainMixer", "vM"), -80);
    w.click(Panel + "Music");
    EXPECT_FLOAT_EQ(parameter(w, "MainMixer", "vM"), 1 + PlayerSettings::decibels(60));
    // At the master's step of 10 percent, ten clicks would reach zero; the two extra ones check
    // that the value does not go below it.
    for (int i = 0; i < 12; ++i) {
        w.click(Panel + "EffectsVolumeDown");
    }
    EXPECT_EQ(w.text(Panel + "EffectsVolumeValue"), "0 %") << "stops at silence";
    EXPECT_FLOAT_EQ(parameter(w, "MainMixer", "vFX"), -80);
    w.click(Panel + "FrameRate");
    w.click(Panel + "Vsync");
    EXPECT_EQ(w.text(Panel + "FrameRate/Label"), "30 FPS");
    EXPECT_EQ(w.text(Panel + "Vsync/Label"), "OFF");
    EXPECT_EQ(w.text(Panel + "Fullscreen/Label"), "NO WINDOW");
    EXPECT_FALSE(w.button(Panel + "Fullscreen").interactable()) << "headless: nothing to make fullscreen";

    // The panel is still open here, so the values must have been saved as they were changed. This
    // is a snapshot, and the check after Defaults reads the file again.
    const auto file = stored(w);
    EXPECT_EQ(file["audio"]["master"], 80);
    EXPECT_EQ(file["audio"]["music"], 60);
    EXPECT_EQ(file["audio"]["effects"], 0);
    EXPECT_EQ(file["display"]["frameRateCap"], 30);
    EXPECT_EQ(file["display"]["vsync"], false);

    w.click(Panel + "Defaults");
    EXPECT_EQ(w.text(Panel + "MasterValue"), "100 %");
    EXPECT_FLOAT_EQ(parameter(w, "MainMixer", "vFX"), 0);
    EXPECT_EQ(stored(w)["display"]["frameRateCap"], 0);
}

TEST(SettingsScreen, TheKeysAndThePadReachEveryControl) {
    FrontEndWorld w;
    w.load(Menu);
    w.frames(2);
    auto* nav = w.object("Menu").getComponent<game::menuNavigation>();
    // Reads the focus anew at each call and copes with nothing being focused, so it can be used
    // after every key press.
    auto focused = [&] { return nav->focused() ? nav->focused()->gameObject().name() : std::string("none"); };
    // Starts the mark on the Settings button, so the panel is opened by the Return key and not by
    // a pointer.
    nav->focusObject(&w.object("Canvas/Settings"));
    w.tap(KeyCode::Return);
    ASSERT_TRUE(w.shown("Canvas/SettingsPanel"));
    EXPECT_EQ(focused(), "MasterDown");
    w.tap(KeyCode::Return);
    EXPECT_EQ(w.text(Panel + "MasterValue"), "90 %") << "Enter presses the marked -";
    w.padTap(engine::PadButton::DPadRight);
    EXPECT_EQ(focused(), "MasterUp") << "past the slider, which the pointer drags";
    w.padTap(engine::PadButton::A);
    EXPECT_EQ(w.text(Panel + "MasterValue"), "100 %");
    // Down the panel to the controls page, which takes the mark on its first cell.
    for (int i = 0; i < 6 && focused() != "Controls"; ++i) {
        w.tap(KeyCode::DownArrow);
        if (focused() == "Close" || focused() == "Defaults") {
            w.tap(KeyCode::LeftArrow);
        }
    }
    ASSERT_EQ(focused(), "Controls");
    w.tap(KeyCode::Return);
    EXPECT_TRUE(w.shown("Canvas/ControlsPanel"));
    // Objects are compared by address because each row has a cell named Key1, so the name alone
    // would not tell the rows apart.
    EXPECT_EQ(&nav->focused()->gameObject(), &w.object(Controls + "Row0/Key1"));
    w.padTap(engine::PadButton::DPadDown);
    EXPECT_EQ(&nav->focused()->gameObject(), &w.object(Controls + "Row1/Key1"));
}

TEST(ControlsPage, AClickedCellTakesTheNextKeyAndTheGameReadsIt) {
    FrontEndWorld w;
    openSettings(w);
    w.click(Panel + "Controls");
    ASSERT_TRUE(w.shown("Canvas/ControlsPanel"));
    EXPECT_EQ(w.text(Controls + "Row0/Label"), "Forward");
    EXPECT_EQ(w.text(Controls + "Row0/Key1/Label"), "UpArrow");
    EXPECT_EQ(w.text(Controls + "Row0/Pad/Label"), "DPadUp");
    EXPECT_EQ(w.text(Controls + "Page"), "1 / 4");
    // The row objects are reused from page to page: Row0 is Forward on the first page and Jump on
    // the second, so a path means a control only together with the current page.
    w.click(Controls + "Next");
    ASSERT_EQ(w.text(Controls + "Row0/Label"), "Jump");
    EXPECT_EQ(w.text(Controls + "Row0/Key1/Label"), "Space");

    // The click only puts the cell in its waiting state; the next key pressed becomes the binding.
    w.click(Controls + "Row0/Key1");
    EXPECT_EQ(w.text(Controls + "Row0/Key1/Label"), "PRESS A KEY");
    w.tap(KeyCode::G);
    EXPECT_EQ(w.text(Controls + "Row0/Key1/Label"), "G");
    EXPECT_EQ(w.text(Controls + "Status"), "Jump is now G.");
    // The key is pressed by hand because tap would also release it before getButton could be
    // asked.
    w.engine().service<engine::InputSystem>()->keyEvent(KeyCode::G, true);
    w.frames(1);
    EXPECT_TRUE(w.engine().service<engine::InputSystem>()->getButton("Jump")) << "bound at once";
    // Released again so that G is not still held during the steps that follow.
    w.engine().service<engine::InputSystem>()->keyEvent(KeyCode::G, false);
    w.frames(1);
    EXPECT_EQ(stored(w)["input"]["buttons"]["Jump"]["keys"], nlohmann::json::array({"G"}));

    // Escape leaves the cell as it was and does not open the exit panel; the menu keys come back after.
    w.click(Controls + "Row0/Key1");
    w.tap(KeyCode::Escape);
    // These frames give a leftover Escape the chance to reach the menu, where it would show up as
    // an open exit panel.
    w.frames(2);
    EXPECT_EQ(w.text(Controls + "Row0/Key1/Label"), "G");
    EXPECT_FALSE(w.shown("Canvas/ExitPanel"));

    // A key another control uses: both turn red and the status line names them.
    w.click(Controls + "Row0/Key1");
    w.tap(KeyCode::K);
    const std::string status = w.text(Controls + "Status");
    // rfind with position 0 matches only at the start, so this is a prefix test. The two names are
    // looked for separately, which leaves their order open.
    EXPECT_EQ(status.rfind("Key K drives both ", 0), 0u) << status;
    EXPECT_NE(status.find("Jump"), std::string::npos) << status;
    EXPECT_NE(status.find("Second action"), std::string::npos) << status;

    // The pad cell takes a pad button; the second key cell is cleared with Backspace.
    w.click(Controls + "Row0/Pad");
    EXPECT_EQ(w.text(Controls + "Row0/Pad/Label"), "PRESS A BUTTON");
    w.padTap(engine::PadButton::RightShoulder);
    EXPECT_EQ(w.text(Controls + "Row0/Pad/Label"), "RightShoulder");
    w.click(Controls + "Row1/Key2");
    w.tap(KeyCode::Backspace);
    EXPECT_EQ(w.text(Controls + "Row1/Key2/Label"), "-");

    // One click undoes the key, pad and cleared-cell changes made above, and the file must follow
    // the screen.
    w.click(Controls + "Defaults");
    EXPECT_EQ(w.text(Controls + "Row0/Key1/Label"), "Space");
    EXPECT_EQ(w.text(Controls + "Row0/Pad/Label"), "A");
    EXPECT_EQ(w.text(Controls + "Row1/Key2/Label"), "J");
    EXPECT_EQ(stored(w)["input"]["buttons"]["Jump"]["keys"], nlohmann::json::array({"Space"}));
}

TEST(ControlsPage, BindingsSavedInOneRunAreReadInTheNext) {
    std::filesystem::path dir;
    {
        FrontEndWorld w;
        openSettings(w);
        w.click(Panel + "Controls");
        w.click(Controls + "Next");
        w.click(Controls + "Row0/Key1");
        w.tap(KeyCode::G);
        dir = w.dataDir();
        // The world removes its folder: keep the file for the next run.
        std::filesystem::copy_file(dir / PlayerSettings::FileName, dir.string() + "-kept.json",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Puts the saved file back in the folder the first world deleted; write creates the directory
    // again.
    write(dir / PlayerSettings::FileName, [&] {
        std::ifstream in(dir.string() + "-kept.json");
        // Stream-buffer iterators copy the text exactly, whitespace included.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    // A bare engine stands for the next run. A second FrontEndWorld would get the same folder name
    // from the same process and test, and would delete the file on construction.
    engine::Engine e(engine::EngineConfig{K9_CONTENT_DIR, dir, 1, true});
    auto& input = engine::InputSystem::install(e, engine::InputSystem::Options{});
    // Called for its effect on the input system, which therefore has to be installed first; the
    // next line reads the bindings from there.
    PlayerSettings::of(e);
    EXPECT_EQ(input.settings().buttons.at("Jump").keys, std::vector<KeyCode>{KeyCode::G});
    std::filesystem::remove_all(dir);
    std::filesystem::remove(dir.string() + "-kept.json");
}

TEST(PadNotice, APadPluggedInOrPulledOutIsShownForAFewSecondsOverAnyScene) {
    FrontEndWorld w;
    w.load(Menu);
    // Connected before the notice is created, so it counts as already present; swapping these two
    // lines would make it news.
    w.input().padConnected(7, "Pad Already There");
    auto& notice = game::padNotice::create();
    w.frames(2);
    EXPECT_EQ(notice.shown(), "") << "a pad present at start is no news";
    w.input().padConnected(8, "K9 Test Pad");
    w.frames(1);
    EXPECT_EQ(notice.shown(), "Controller connected: K9 Test Pad");
    // The reference obtained above is used again after this load, so the notice must outlive the
    // scene it was created in.
    w.load(2);
    w.frames(1);
    EXPECT_EQ(notice.shown(), "Controller connected: K9 Test Pad") << "kept across the scene load";
    // 3.5 seconds at 30 frames a second is 105 frames, enough for the message to run out.
    w.seconds(3.5);
    EXPECT_EQ(notice.shown(), "");
    // Pad 7 is still connected, so this message mentions the other pad; once 7 goes too, the
    // shorter text is expected.
    w.input().padDisconnected(8);
    w.frames(1);
    EXPECT_EQ(notice.shown(), "Controller disconnected; another is still connected");
    w.input().padDisconnected(7);
    w.frames(1);
    EXPECT_EQ(notice.shown(), "Controller disconnected");
}

} // namespace
