// Scene files: what loads, what the loader refuses and how it says so.

#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDump.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Settings.h"
#include "engine/data/TextAsset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::Json;

// The gap between 0 and 5 is deliberate test material: 3 is a well-formed number with no
// enumerator, and the loader has to refuse it.
enum class Mood { calm, angry = 5 };

using engine::above;
using engine::atLeast;
using engine::below;
using engine::between;

// A plain record, not a component. Its describe lets it be read as an element of
// Everything::route, and errors inside it carry a path such as "route[1].wait".
struct Waypoint {
    engine::Vector3 position;
    float wait = 0;
    engine::Ref<engine::GameObject> marker;
    template <class D>
    static void describe(D& d) {
        d.field("position", &Waypoint::position);
        // The limit and the unit both turn up in the error text: a wait of -0.5 is reported as out
        // of range "(>= 0 s)".
        d.field("wait", &Waypoint::wait, atLeast(0).in("s"));
        d.field("marker", &Waypoint::marker);
    }
};

// Serves as the target for references, event calls and prefab overrides, and records the calls it
// receives so that tests can check delivery.
class Target : public engine::Component {
public:
    int hits = 0;
    std::string lastWord;
    void hit() { ++hits; }
    // The parameter type decides which "arg" a scene may give: "done" is accepted, while 3 is
    // refused with "expected a string".
    void say(std::string word) { lastWord = std::move(word); }
    template <class D>
    static void describe(D& d) {
        // Both ends are allowed, so 1000 is the largest legal value; 1001 and -1 are refused.
        d.field("hits", &Target::hits, between(0, 1000));
        d.method("hit", &Target::hit);
        d.method("say", &Target::say);
    }
};

// One field of each kind that the loader reads, so fullScene can exercise them together and each
// error case can spoil a single one.
class Everything : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 1;
    std::string label;
    engine::Vector3 offset;
    engine::Color tint = engine::Color::white();
    engine::RandomRange delay = 1;
    engine::ColorRange glow;
    Mood mood = Mood::calm;
    std::vector<int> numbers;
    std::vector<Waypoint> route;
    engine::Ref<engine::GameObject> other;
    engine::Ref<engine::Transform> pivot;
    engine::Ref<Target> target;
    engine::Ref<engine::GameObject> coinPrefab;
    engine::AssetRef<engine::TextAsset> notes;
    engine::EventList onDone;

    template <class D>
    static void describe(D& d) {
        d.field("flag", &Everything::flag);
        // An open limit: 99 is the largest legal count, and 100 itself is refused.
        d.field("count", &Everything::count, below(100));
        // Also open, so a speed of exactly 0 is an error although 0 is not negative.
        d.field("speed", &Everything::speed, above(0).in("m/s"));
        d.field("label", &Everything::label);
        // The range applies to each vector component on its own, which is why [0, 11, 0] is
        // refused because of its middle number.
        d.field("offset", &Everything::offset, between(-10, 10).in("m"));
        d.field("tint", &Everything::tint);
        // The limit covers both ends of the range, so [-1, 2] fails on its low end. A low end
        // above the high end is a separate error.
        d.field("delay", &Everything::delay, atLeast(0).in("s"));
        d.field("glow", &Everything::glow);
        d.field("mood", &Everything::mood);
        d.field("numbers", &Everything::numbers);
        d.field("route", &Everything::route);
        d.field("other", &Everything::other);
        d.field("pivot", &Everything::pivot);
        d.field("target", &Everything::target);
        d.field("coinPrefab", &Everything::coinPrefab);
        d.field("notes", &Everything::notes);
        d.field("onDone", &Everything::onDone);
    }
};

} // namespace

// The anonymous namespace is closed around this because a specialisation must be declared in a
// namespace that encloses its template. It also has to come before the first use that would
// instantiate EnumNames<Mood>, here the registration of Everything in SetUp.
template <>
struct engine::EnumNames<Mood> {
    // Supplies the names that scenes and dumps use. An unknown value is answered with this list,
    // as "calm (0), angry (5)".
    static constexpr std::pair<Mood, std::string_view> values[] = {{Mood::calm, "calm"},
                                                                   {Mood::angry, "angry"}};
};

namespace {

namespace fs = std::filesystem;

// Creates missing parent directories first. The temporary stream is closed at the end of the
// statement, so the text is on disk before the caller goes on to read it.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class LoaderTest : public ::testing::Test {
protected:
    // Gives each test its own directory, a fresh engine with both component types registered, and
    // an installed loader. The prefab and the text asset are written before the loader is made.
    void SetUp() override {
        // The test name keeps tests in different directories. A parameterised name such as
        // "NameWhatIsWrongAndWhere/UnknownField" contains a slash and so yields a nested
        // directory, which writeFile creates as needed.
        dir_ = fs::temp_directory_path() /
               ("k9loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name; a stray scene
        // file could otherwise change what the loader finds.
        fs::remove_all(dir_);
        writeFile(dir_ / "prefabs" / "Coin.json",
                  R"({"name": "Coin", "components": [{"type": "Target", "hits": 3}],
                      "children": [{"name": "Sparkle"}]})");
        writeFile(dir_ / "resources" / "Notes.txt", "remember the dog");
        engine_.types().add<Target>("Target");
        engine_.types().add<Everything>("Everything");
        loader_ = &engine::SceneLoader::install(engine_, dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Builds a document into a scratch scene; returns the error text, empty on success.
    std::string build(const std::string& text) {
        // Replaces the scene from any previous build, so pointers obtained through object() are
        // good only until the next call.
        scratch_ = std::make_unique<engine::Scene>(engine::Scene::Kind::Staging, 7, "scratch");
        try {
            // The file name is passed in because no file is read here; NameWhatIsWrongAndWhere
            // expects to find it in each message. Exceptions other than LoadError are not caught
            // and fail the test.
            loader_->buildDocument(Json::parse(text), "07-test.json", *scratch_);
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return {};
    }
    // Returns the first object with this name, or null. The scene's list includes children, so
    // "Pivot" is found without its path.
    engine::GameObject* object(const std::string& name) {
        for (engine::GameObject* go : scratch_->objects()) {
            if (go->name() == name) {
                return go;
            }
        }
        return nullptr;
    }

    engine::Engine engine_;
    fs::path dir_;
    // Does not own the loader. A test that installs another one has to point this at the new
    // loader.
    engine::SceneLoader* loader_ = nullptr;
    // Declared after engine_, so it is destroyed first and the scratch scene's objects go while
    // the engine still exists.
    std::unique_ptr<engine::Scene> scratch_;
};

// A valid document that uses each field kind once or more. It mixes notations on purpose, with
// colours as hex text and as number lists. References are written as paths from the root, and the
// last entry places a prefab with one value overridden.
constexpr const char* fullScene = R"({
  "name": "test",
  "objects": [
    {"name": "World", "position": [1, 2, 3], "rotation": [0, 90, 0], "children": [
      {"name": "Pivot", "position": [0, 0, 5]},
      {"name": "Bell", "components": [{"type": "Target"}]}
    ]},
    {"name": "Thing", "tag": "Player", "layer": "Water", "active": false, "components": [
      {"type": "Everything", "enabled": false, "flag": true, "count": 7, "speed": 2.5, "label": "hi",
       "offset": [1, 0, -1], "tint": "#ff000080", "delay": [0.5, 2], "glow": ["#ff0000", [0, 0, 1]],
       "mood": "angry", "numbers": [1, 2, 3],
       "route": [{"position": [0, 0, 1], "wait": 0.5, "marker": "World/Pivot"}, {"wait": 2}],
       "other": "World", "pivot": "World/Pivot", "target": "World/Bell", "coinPrefab": {"prefab": "Coin"},
       "notes": "Notes",
       "onDone": [{"target": "World/Bell", "component": "Target", "method": "say", "arg": "done"},
                  {"target": "World/Bell", "component": "GameObject", "method": "setActive", "arg": false}]}
    ]},
    {"prefab": "Coin", "name": "Coin A", "position": [4, 0, 0], "set": {"Target": {"hits": 9}}}
  ]
})";

// Loads fullScene and follows each value and reference to its place. Reference checks compare
// addresses, so a copy with equal contents would not pass.
TEST_F(LoaderTest, ReadsEveryFieldKindAndResolvesReferences) {
    ASSERT_EQ(build(fullScene), "");
    engine::GameObject* thing = object("Thing");
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->tag(), "Player");
    // The document gives the layer by name, and the object stores it as a number.
    EXPECT_EQ(thing->layer(), 4);
    EXPECT_FALSE(thing->activeSelf());
    auto* e = thing->getComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->enabled());
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, 7);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_EQ(e->label, "hi");
    EXPECT_EQ(e->offset, engine::Vector3(1, 0, -1));
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(e->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(e->delay, engine::RandomRange(0.5f, 2));
    // The two ends of glow are written in different notations, "#ff0000" and [0, 0, 1], and both
    // must come out as colours.
    EXPECT_FLOAT_EQ(e->glow.min.r, 1);
    EXPECT_FLOAT_EQ(e->glow.max.b, 1);
    EXPECT_EQ(e->mood, Mood::angry);
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(e->route.size(), 2u);
    EXPECT_EQ(e->route[0].marker.get(), object("Pivot"));
    // This waypoint gives only a wait; its position and marker are left out of the document, which
    // is allowed.
    EXPECT_FLOAT_EQ(e->route[1].wait, 2.0f);
    EXPECT_EQ(e->other.get(), object("World"));
    EXPECT_EQ(e->pivot.get(), &object("Pivot")->transform());
    EXPECT_EQ(e->target.get(), object("Bell")->getComponent<Target>());
    ASSERT_TRUE(e->coinPrefab);
    // The reference leads to the template in the engine's template scene, not to an object placed
    // in the scratch scene.
    EXPECT_EQ(&e->coinPrefab->scene(), &engine_.templateScene());
    ASSERT_TRUE(e->notes);
    EXPECT_EQ(e->notes->text(), "remember the dog");

    // World rotated 90° about y: a child 5 ahead lands 5 along +x.
    EXPECT_EQ(object("Pivot")->transform().position(), engine::Vector3(6, 2, 3));

    // Runs both entries of the list: say receives "done", then setActive(false) goes to the object
    // itself by way of the component name "GameObject".
    e->onDone.invoke();
    EXPECT_EQ(object("Bell")->getComponent<Target>()->lastWord, "done");
    EXPECT_FALSE(object("Bell")->activeSelf());

    engine::GameObject* coin = object("Coin A");
    ASSERT_NE(coin, nullptr);
    // The override applies to the placed instance alone. It reads 9, while the template checked
    // below keeps the 3 from Coin.json.
    EXPECT_EQ(coin->getComponent<Target>()->hits, 9);
    // The prefab's child comes along with the instance.
    EXPECT_NE(coin->transform().find("Sparkle"), nullptr);
    EXPECT_EQ(engine_.templateScene().objects().front()->getComponent<Target>()->hits, 3);
}

// Dumping an object gives values in the notation that scene files use, with references turned back
// into paths and assets into names.
TEST_F(LoaderTest, DumpShowsCurrentValuesInTheSceneFormat) {
    ASSERT_EQ(build(fullScene), "");
    const Json dump = engine::dumpObject(*object("Thing"));
    const Json& fields = dump["components"][0];
    EXPECT_EQ(fields["type"], "Everything");
    EXPECT_EQ(fields["speed"], 2.5);
    EXPECT_EQ(fields["delay"], Json::parse("[0.5, 2]"));
    // Colours are written as four numbers whatever notation they were read from, so the alpha of 1
    // shows up although the document never gave it.
    EXPECT_EQ(fields["glow"], Json::parse("[[1, 0, 0, 1], [0, 0, 1, 1]]"));
    EXPECT_EQ(fields["mood"], "angry");
    EXPECT_EQ(fields["pivot"], "World/Pivot");
    EXPECT_EQ(fields["coinPrefab"], (Json{{"prefab", "Coin"}}));
    EXPECT_EQ(fields["route"][0]["marker"], "World/Pivot");
    EXPECT_EQ(fields["onDone"][0]["arg"], "done");
    EXPECT_EQ(fields["notes"], "Notes");
    // The layer is dumped as its number even though the document used a name.
    EXPECT_EQ(dump["layer"], 4);
}

// One faulty document, with the pieces of text its error has to contain. Matching fragments leaves
// the exact wording of the message free to change around them.
struct BadInput {
    // Used as the test's name, so it must be unique among the cases and fit GoogleTest's naming
    // rules.
    const char* name;
    const char* document;
    std::vector<const char*> fragments; // all must appear in the error
};

void PrintTo(const BadInput& input, std::ostream* os) {
    *os << input.name;
}

class LoaderErrors : public LoaderTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(LoaderErrors, NameWhatIsWrongAndWhere) {
    // An empty result means that the document loaded, which is itself a failure here; the
    // assertion stops before the fragments are searched.
    const std::string error = build(GetParam().document);
    ASSERT_NE(error, "") << "the document loaded";
    for (const char* fragment : GetParam().fragments) {
        EXPECT_NE(error.find(fragment), std::string::npos) << "missing \"" << fragment << "\" in: " << error;
    }
    // Whatever the fault, the message must also say which file it is in.
    EXPECT_NE(error.find("07-test.json"), std::string::npos) << error;
}

// Each document has one fault, so the message can only come from the rule under test. Array
// positions count from 0: in "route": [{"wait": 1}, {"wait": true}] the second element is bad,
// reported as "route[1].wait". IntTooLarge uses 3000000000, above the 32-bit maximum of
// 2147483647. It would also break the 0..1000 limit on hits, but the fit is what gets reported, so
// that check must come before the range check.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderErrors,
    ::testing::Values(
        BadInput{"UnknownComponentType",
                 R"({"objects": [{"name": "A", "children": [{"name": "B",
                 "components": [{"type": "Nope"}]}]}]})",
                 {"object \"A/B\"", "component \"Nope\"", "unknown component type"}},
        BadInput{"UnknownField",
                 R"({"objects": [{"name": "A", "components": [{"type": "Target", "hitz": 1}]}]})",
                 {"object \"A\"", "component \"Target\"", "field \"hitz\"", "unknown field", "hits"}},
        BadInput{"WrongType",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything", "count": "7"}]}]})",
                 {"field \"count\"", "whole number", "string"}},
        BadInput{"WrongTypeInsideRecordArray",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything",
                 "route": [{"wait": 1}, {"wait": true}]}]}]})",
                 {"field \"route[1].wait\"", "expected a number"}},
        BadInput{
            "DanglingReference",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "other": "A/Missing"}]}]})",
            {"object \"A\"", "component \"Everything\"", "field \"other\"", "no object at \"A/Missing\""}},
        BadInput{"ReferenceToAbsentComponent",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything", "target": "A"}]}]})",
                 {"field \"target\"", "has no Target component"}},
        BadInput{
            "AmbiguousReference",
            R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "B", "components": [{"type": "Everything",
                 "other": "A"}]}]})",
            {"ambiguous", "2 objects"}},
        BadInput{"MissingPrefab", R"({"objects": [{"prefab": "Ghost"}]})", {"no prefab \"Ghost\""}},
        BadInput{
            "PrefabNameWithPath", R"({"objects": [{"prefab": "../secrets"}]})", {"not a valid prefab name"}},
        BadInput{"MissingAsset",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything", "notes": "Nope"}]}]})",
                 {"field \"notes\"", "no text asset named \"Nope\""}},
        BadInput{"UnknownEnumValue",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything", "mood": "sleepy"}]}]})",
                 {"field \"mood\"", "unknown value \"sleepy\"", "calm (0), angry (5)"}},
        BadInput{"UndeclaredEnumNumber",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything", "mood": 3}]}]})",
                 {"no value numbered 3"}},
        BadInput{"EventListUnknownOperation",
                 R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Everything",
                 "onDone": [{"target": "A", "component": "Target", "method": "explode"}]}]}]})",
                 {"field \"onDone[0]\"", "Target has no operation \"explode\""}},
        BadInput{"EventListWrongArgument",
                 R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Everything",
                 "onDone": [{"target": "A", "component": "Target", "method": "say", "arg": 3}]}]}]})",
                 {"expected a string"}},
        BadInput{
            "UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})", {"unknown key \"colour\""}},
        BadInput{"LayerOutOfRange", R"({"objects": [{"name": "A", "layer": 32}]})", {"layer 32", "0..31"}},
        BadInput{"NameWithSlash", R"({"objects": [{"name": "A/B"}]})", {"without '/'"}},
        BadInput{
            "FloatAtAnOpenMinimum",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "speed": 0}]}]})",
            {"object \"A\"", "component \"Everything\"", "field \"speed\"", "0 is out of range (> 0 m/s)"}},
        BadInput{"IntPastAClosedMaximum",
                 R"({"objects": [{"name": "A", "components": [{"type": "Target", "hits": 1001}]}]})",
                 {"field \"hits\"", "1001 is out of range (0..1000)"}},
        BadInput{"IntAtAnOpenMaximum",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything", "count": 100}]}]})",
                 {"field \"count\"", "100 is out of range (< 100)"}},
        BadInput{
            "OneVectorComponentOutOfRange",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "offset": [0, 11, 0]}]}]})",
            {"field \"offset\"", "11 is out of range (-10..10 m)"}},
        BadInput{"OutOfRangeInsideARecordArray",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything",
                 "route": [{"wait": 1}, {"wait": -0.5}]}]}]})",
                 {"field \"route[1].wait\"", "-0.5 is out of range (>= 0 s)"}},
        BadInput{"OutOfRangeInAPrefabOverride",
                 R"({"objects": [{"prefab": "Coin", "name": "C", "set": {"Target": {"hits": -1}}}]})",
                 {"object \"C\"", "component \"Target\"", "field \"hits\"", "-1 is out of range"}},
        BadInput{"RangeEndOutOfRange",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything", "delay": [-1, 2]}]}]})",
                 {"field \"delay\"", "-1 is out of range (>= 0 s)"}},
        BadInput{"RangeLowAboveHigh",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything", "delay": [3, 2]}]}]})",
                 {"field \"delay\"", "the low end 3 is above the high end 2"}},
        BadInput{
            "RangeOfThreeNumbers",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "delay": [1, 2, 3]}]}]})",
            {"field \"delay\"", "expected a number or [low, high]"}},
        BadInput{"ColourRangeOfThree",
                 R"({"objects": [{"name": "A", "components": [{"type": "Everything",
                 "glow": ["#ff0000", "#00ff00", "#0000ff"]}]}]})",
                 {"field \"glow\"", "a pair of colours [low, high], got 3 colours"}},
        BadInput{
            "BadColourInsideARange",
            R"({"objects": [{"name": "A", "components": [{"type": "Everything", "glow": ["#ff0000", [1]]}]}]})",
            {"field \"glow[1]\"", "expected a colour"}},
        BadInput{"IntTooLarge",
                 R"({"objects": [{"name": "A", "components": [{"type": "Target", "hits": 3000000000}]}]})",
                 {"does not fit a 32-bit integer"}},
        BadInput{"NotAnObject", R"([1, 2])", {"a scene is a JSON object"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stray comma after "A" sits on the third line of the text, which is the line the message must
// name.
TEST_F(LoaderTest, SyntaxErrorNamesFileLineAndColumn) {
    writeFile(dir_ / "scenes" / "05-broken.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n");
    // A loader made after the file was written; buildScene(5) finds the file by the number at the
    // front of its name.
    engine::SceneLoader loader(engine_, dir_);
    engine::Scene into(engine::Scene::Kind::Staging, 5, "x");
    try {
        loader.buildScene(5, into);
        FAIL() << "a broken file loaded";
    } catch (const engine::LoadError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("05-broken.json"), std::string::npos) << what;
        EXPECT_NE(what.find("line 3"), std::string::npos) << what;
    }
}

// The JSON parser reports a number beyond a double's range as out_of_range, not as a syntax error;
// it must still be a load error naming the file, never an exception the program does not expect.
TEST_F(LoaderTest, NumberTooLargeForADoubleIsALoadError) {
    // The largest double is about 1.8e308, so 1e999 is correct JSON syntax with a value that
    // cannot be stored.
    writeFile(dir_ / "scenes" / "05-huge.json", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})");
    engine::SceneLoader loader(engine_, dir_);
    engine::Scene into(engine::Scene::Kind::Staging, 5, "x");
    try {
        loader.buildScene(5, into);
        FAIL() << "a file with 1e999 loaded";
    } catch (const engine::LoadError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("05-huge.json: not valid JSON"), std::string::npos) << what;
        EXPECT_NE(what.find("1e999"), std::string::npos) << what;
    }
    // The file is refused while it is being parsed, before any object is created in the scene.
    EXPECT_TRUE(into.objects().empty());
    // The settings file must give the same kind of error, even for a number under a key where one
    // is not expected.
    writeFile(dir_ / "settings.json",
              R"({"application": {"identifier": "a", "version": "1"}, "input": 1e400})");
    EXPECT_THROW(engine::Settings::load(dir_ / "settings.json"), engine::LoadError);
}

// Copying and walking parsed JSON recurse once per level, so a file nested without bound would
// overflow the stack; past the limit it is a load error naming where, and real hierarchies still load.
TEST_F(LoaderTest, NestingPastTheLimitIsALoadError) {
    // Each level opens an object and a "children" array, so it costs two levels of nesting. With
    // the outer object and array and the leaf, chain(100) is 2 + 200 + 1 = 203 deep, under the
    // limit of 256, while chain(20000) is far beyond it.
    const auto chain = [](int levels) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < levels; ++i) {
            text += R"({"name": "n", "children": [)";
        }
        text += R"({"name": "leaf"})";
        for (int i = 0; i < levels; ++i) {
            text += "]}";
        }
        return text + "]}";
    };
    writeFile(dir_ / "scenes" / "05-tall.json", chain(100));
    writeFile(dir_ / "scenes" / "06-deep.json", chain(20000));
    engine::SceneLoader loader(engine_, dir_);
    engine::Scene tall(engine::Scene::Kind::Staging, 5, "tall");
    loader.buildScene(5, tall);
    // A hundred nested objects plus the leaf.
    EXPECT_EQ(tall.objects().size(), 101u);
    engine::Scene deep(engine::Scene::Kind::Staging, 6, "deep");
    try {
        loader.buildScene(6, deep);
        FAIL() << "a scene nested 40000 levels deep loaded";
    } catch (const engine::LoadError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("06-deep.json: nested deeper than 256 levels of objects and arrays at line 1"),
                  std::string::npos)
            << what;
    }
    // Brackets inside strings do not count.
    writeFile(dir_ / "07-strings.json", R"({"objects": [{"name": ")" + std::string(1000, '[') + R"("}]})");
    // A thousand opening brackets would be far past the limit if the depth count looked inside the
    // quoted name.
    EXPECT_NO_THROW(engine::SceneLoader::readJsonFile(dir_ / "07-strings.json"));
    // The brackets are balanced, so depth is the one thing wrong here. It shows that the limit
    // also guards settings files and plain arrays.
    writeFile(dir_ / "settings.json", R"({"application": {"identifier": "a", "version": "1"}, "input": )" +
                                          std::string(100000, '[') + std::string(100000, ']') + "}");
    EXPECT_THROW(engine::Settings::load(dir_ / "settings.json"), engine::LoadError);
}

// Two files that share the number 4 make it ambiguous. The loader must not pick one of them, and
// it must give a different message from that for a number with no file.
TEST_F(LoaderTest, MissingSceneAndDuplicateNumbersAreReported) {
    writeFile(dir_ / "scenes" / "04-a.json", R"({"objects": []})");
    writeFile(dir_ / "scenes" / "04-b.json", R"({"objects": []})");
    engine::SceneLoader loader(engine_, dir_);
    engine::Scene into(engine::Scene::Kind::Staging, 0, "x");
    // A number claimed twice counts as not available, although files for it exist.
    EXPECT_FALSE(loader.hasScene(4));
    // The inner handler checks the message and the outer macro checks the exception type.
    EXPECT_THROW(
        {
            try {
                loader.buildScene(4, into);
            } catch (const engine::LoadError& e) {
                EXPECT_NE(std::string(e.what()).find("several files"), std::string::npos);
                // Without rethrowing, EXPECT_THROW would see no exception and fail.
                throw;
            }
        },
        engine::LoadError);
    try {
        loader.buildScene(99, into);
        FAIL();
    } catch (const engine::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("no scene 99"), std::string::npos) << e.what();
    }
}

// A failed switch must leave the current scene running as it was, with its objects neither
// destroyed nor reloaded.
TEST_F(LoaderTest, FailedLoadKeepsTheRunningScene) {
    writeFile(dir_ / "scenes" / "01-good.json", R"({"objects": [{"name": "Keeper",
              "components": [{"type": "Target"}]}]})");
    writeFile(dir_ / "scenes" / "02-bad.json",
              R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    // A fresh loader sees the scenes written after the fixture's was made.
    auto fresh = std::make_unique<engine::SceneLoader>(engine_, dir_);
    // Taken before the move, which leaves fresh empty. Ownership then goes to the engine, and
    // loader_ follows to the new loader.
    loader_ = fresh.get();
    engine_.setSceneSource(std::move(fresh));
    ASSERT_EQ(engine_.loadSceneNow(1), std::nullopt);
    engine_.step(1.0 / 60);
    engine::GameObject* keeper = engine::GameObject::find("Keeper");
    ASSERT_NE(keeper, nullptr);

    // Created after the good scene is up, so the count below covers just the failing request.
    engine::CaptureSink log;
    // This only records the wish; the load is attempted, and fails, in the step that follows.
    engine_.requestSceneLoad(2);
    engine_.step(1.0 / 60);
    // The same address as before, so the object survived and was not rebuilt under the same name.
    EXPECT_EQ(engine::GameObject::find("Keeper"), keeper);
    EXPECT_EQ(engine_.activeSceneIndex(), 1);
    // Reported exactly once: a failed request is neither passed over in silence nor logged again
    // and again.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "02-bad.json"), 1) << log.text();
    // The bad file creates X before its component fails, and that half-built object must not reach
    // the running scene.
    EXPECT_EQ(engine::GameObject::find("X"), nullptr);
}

// Two instances of one prefab share no state with each other or with the template: setting hits to
// 1 on the first leaves the other two at 3.
TEST_F(LoaderTest, PrefabInstancesAreIndependentCopies) {
    ASSERT_EQ(build(fullScene), "");
    engine::GameObject& prefab = *object("Thing")->getComponent<Everything>()->coinPrefab;
    engine::GameObject& a = engine::instantiate(prefab);
    engine::GameObject& b = engine::instantiate(prefab);
    a.getComponent<Target>()->hits = 1;
    EXPECT_EQ(b.getComponent<Target>()->hits, 3);
    EXPECT_EQ(prefab.getComponent<Target>()->hits, 3);
    EXPECT_EQ(a.name(), "Coin(Clone)");
    EXPECT_TRUE(a.activeInHierarchy());
    // The template never counts as active in its hierarchy, while a copy made from it does at
    // once.
    EXPECT_FALSE(prefab.activeInHierarchy());
}

TEST(TextAssetNames, OnlyPlainNames) {
    // Inner dots, hyphens and spaces are all allowed.
    for (const char* ok : {"AdsData", "level-1", "a.b", "My Notes"}) {
        EXPECT_TRUE(engine::isPlainName(ok)) << ok;
    }
    // Refuses the empty name, both kinds of slash, a leading dot and a line break. A name that
    // passes therefore cannot lead out of its directory by way of "../".
    for (const char* bad : {"", "../x", "a/b", ".hidden", "a\\b", "x\ny"}) {
        EXPECT_FALSE(engine::isPlainName(bad)) << bad;
    }
}

} // namespace
