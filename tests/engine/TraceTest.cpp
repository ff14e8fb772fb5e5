// The trace's lines, its stamp from the scene's clock, its input lines,
// the settings and host services that write to it, and the key names the
// trace and the records share.
#include "engine/Trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/KeyNames.hpp"
#include "engine/Scene.hpp"
#include "engine/TraceServices.hpp"
#include "engine/services/MemoryPrefs.hpp"
#include "engine/services/ScoreTable.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "engine/standalone/StandaloneServices.hpp"

namespace {

using Engine::Trace;

struct Window {};  // a type for typeName

// Switches the trace on into a string stream before each test, so a test calls the trace and then
// reads back what it wrote. Unless a test attaches a scene, the stamp stays at frame 0 and time 0,
// which is why most expected lines begin with those two fields.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override { trace.writeTo(&out); }

    std::vector<std::string> lines() const {
        // Splits the whole output again on each call. This works because a newline inside a traced
        // text is written as an escape, so a real newline only ends a line.
        std::vector<std::string> all;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) all.push_back(l);
        return all;
    }
    // Gives an empty string when nothing was written, so a missing line shows up as a failed
    // comparison instead of a call to back() on an empty vector.
    std::string last() const {
        const std::vector<std::string> all = lines();
        return all.empty() ? std::string() : all.back();
    }

    // Declared before the trace because members are destroyed in reverse order: the trace holds a
    // pointer to this stream and must go first.
    std::ostringstream out;
    Trace trace;
};

TEST_F(TraceTest, EachKindOfLineHasItsFieldsAfterTheStamp) {
    struct Case {
        std::function<void(Trace&)> write;
        const char* line;
    };
    const std::vector<Case> cases = {
        {[](Trace& t) { t.sound(9, "BurstClip", 0.5f, true); },
         R"({"f":0,"t":0,"e":"sound","id":9,"clip":"BurstClip","volume":0.5,"muted":true})"},
        {[](Trace& t) { t.popupScore(12, 134.75766f, 0.1f); },
         R"({"f":0,"t":0,"e":"popup_score","amount":12,"pos":[134.75766,0.1]})"},
        {[](Trace& t) { t.windowOpened("PausedWin"); }, R"({"f":0,"t":0,"e":"window_open","window":"PausedWin"})"},
        {[](Trace& t) { t.windowOutcome("PausedWin", "PausedWinClose", "resume"); },
         R"({"f":0,"t":0,"e":"window_outcome","window":"PausedWin","message":"PausedWinClose","outcome":"resume"})"},
        {[](Trace& t) { t.page(3, "MainPage"); }, R"({"f":0,"t":0,"e":"page","page":3,"name":"MainPage"})"},
        {[](Trace& t) { t.display("scoreNum", 443); }, R"({"f":0,"t":0,"e":"display","display":"scoreNum","value":443})"},
        {[](Trace& t) { t.newRecord(9555); }, R"({"f":0,"t":0,"e":"new_record","score":9555})"},
        {[](Trace& t) { t.settingInt("GemNum", -3); }, R"({"f":0,"t":0,"e":"setting","key":"GemNum","int":-3})"},
        {[](Trace& t) { t.settingDeleted("IAdUnit"); }, R"({"f":0,"t":0,"e":"setting_deleted","key":"IAdUnit"})"},
        {[](Trace& t) { t.settingsCleared(); }, R"({"f":0,"t":0,"e":"settings_cleared"})"},
        {[](Trace& t) { t.hostCommand(std::string("SubmitScoreAuto\0", 16), "768"); },
         R"({"f":0,"t":0,"e":"host_command","command":"SubmitScoreAuto\u0000","argument":"768"})"},
        {[](Trace& t) { t.hostMessage("CallBackNetState", "0"); },
         R"({"f":0,"t":0,"e":"host_message","message":"CallBackNetState","argument":"0"})"},
        {[](Trace& t) { t.focusLost(); }, R"({"f":0,"t":0,"e":"focus_lost"})"},
        {[](Trace& t) { t.line("odd \"name\"\n", {{"text", "tab\there"}, {"big", 18446744073709551615ull}}); },
         R"({"f":0,"t":0,"e":"odd \"name\"\n","text":"tab\there","big":18446744073709551615})"},
    };
    for (const Case& c : cases) {
        c.write(trace);
        EXPECT_EQ(last(), c.line);
    }
    // One line per call over the whole run. last() alone would not notice a call that wrote an
    // extra line before the right one.
    EXPECT_EQ(lines().size(), cases.size());
}

// What the settings lines show of a text: short texts whole, longer ones
// cut at a character's start with their length beside, the install id
// never beyond its first group.
TEST_F(TraceTest, SettingTextsAreShortenedAndTheInstallIdNeverShownWhole) {
    struct Case {
        const char* key;
        std::string value;
        const char* line;
    };
    // The length counts the bytes of the full value, not of the text shown: the e-mail case keeps
    // 16 of its 24 bytes, and the accented one counts 15 + 2 + 2 = 19. The install id stops at its
    // first dash, 8 characters in, though the general limit would have let 16 through.
    const std::vector<Case> cases = {
        {"ServerHost", "http://a/", R"({"f":0,"t":0,"e":"setting","key":"ServerHost","text":"http://a/","length":9})"},
        {"UserEmails", "someone.long@example.org",
         R"({"f":0,"t":0,"e":"setting","key":"UserEmails","text":"someone.long@exa","length":24})"},
        // 15 bytes, then a two-byte letter across the 16th: cut before it.
        {"PhoneName", "aaaaaaaaaaaaaaa\xc3\xa9tc",
         R"({"f":0,"t":0,"e":"setting","key":"PhoneName","text":"aaaaaaaaaaaaaaa","length":19})"},
        {"engine.deviceId", "0f8e2d4c-1b3a-4c5d-8e6f-7a8b9c0d1e2f",
         R"({"f":0,"t":0,"e":"setting","key":"engine.deviceId","text":"0f8e2d4c","length":36})"},
        {"Empty", "", R"({"f":0,"t":0,"e":"setting","key":"Empty","text":"","length":0})"},
    };
    for (const Case& c : cases) {
        trace.settingText(c.key, c.value);
        EXPECT_EQ(last(), c.line) << c.key;
    }
}

TEST_F(TraceTest, RequestsShowHostPortAndPathOnly) {
    struct Case {
        const char* method;
        const char* url;
        const char* line;
    };
    // A port the URL leaves out is filled in from the scheme, 443 for https and 80 for http, and a
    // missing path becomes "/". The user and password, the query and the brackets around an IPv6
    // host must not reach the line.
    const std::vector<Case> cases = {
        {"POST", "http://localhost:7538/",
         R"({"f":0,"t":0,"e":"http","method":"POST","host":"localhost","port":7538,"path":"/"})"},
        {"GET", "https://img.example.org/icons/a.png",
         R"({"f":0,"t":0,"e":"http","method":"GET","host":"img.example.org","port":443,"path":"/icons/a.png"})"},
        {"GET", "http://[::1]:8080/x?token=s3cret",
         R"({"f":0,"t":0,"e":"http","method":"GET","host":"::1","port":8080,"path":"/x"})"},
        {"GET", "http://user:pw@host", R"({"f":0,"t":0,"e":"http","method":"GET","host":"host","port":80,"path":"/"})"},
    };
    for (const Case& c : cases) {
        trace.httpRequest(c.method, c.url);
        EXPECT_EQ(last(), c.line) << c.url;
    }
}

// The stamp is the frame the scene is in and its game time; input is
// written as the frame takes it, the stick only when it moves; off, the
// trace writes nothing.
TEST_F(TraceTest, LinesCarryTheScenesFrameAndTimeAndItsInput) {
    Engine::Scene scene;
    trace.attach(scene);
    trace.focusLost();
    // Queued input waits for the next runFrame, so these lines carry frame 1 and time 0.25, not
    // the frame 0 in which they were queued. Within that frame the pointer comes first, then the
    // key, then the stick.
    scene.queuePointer({Engine::PointerEvent::Kind::Press, {240, 315.5f}});
    scene.queueKey({Engine::KeyEvent::Kind::Press, Engine::Key::PadStart, false});
    scene.setStickX(-0.5f);
    scene.runFrame(0.25);
    scene.runFrame(0.25);  // the stick where it was: no line
    // Halves game time from here on: two frames of 0.25 make 0.5, and the third adds 0.25 * 0.5 =
    // 0.125, giving the 0.625 expected below. The frame number still goes up by one.
    scene.setTimeScale(0.5);
    scene.queueKey({Engine::KeyEvent::Kind::Release, Engine::Key::Enter, false});
    scene.runFrame(0.25);
    trace.detach(scene);
    trace.newRecord(1);  // after the scene: the last stamp
    const std::vector<std::string> expected = {
        R"({"f":0,"t":0,"e":"focus_lost"})",
        R"({"f":1,"t":0.25,"e":"pointer","kind":"press","x":240,"y":315.5})",
        R"({"f":1,"t":0.25,"e":"key","kind":"press","key":"PadStart","repeat":false})",
        R"({"f":1,"t":0.25,"e":"stick","x":-0.5})",
        R"({"f":3,"t":0.625,"e":"key","kind":"release","key":"Enter","repeat":false})",
        R"({"f":3,"t":0.625,"e":"new_record","score":1})",
    };
    EXPECT_EQ(lines(), expected);

    // A null stream is the off switch; the sound call after it must leave the line count as it
    // was.
    trace.writeTo(nullptr);
    EXPECT_FALSE(trace.enabled());
    trace.sound(1, "ButtonClip", 1, false);
    EXPECT_EQ(lines().size(), expected.size());
}

TEST_F(TraceTest, AStreamThatFailsEndsTheTraceAndTheGameGoesOn) {
    trace.focusLost();
    // Makes the next write fail. The trace finds this out while writing the second line and
    // switches itself off.
    out.setstate(std::ios::badbit);
    trace.focusLost();
    EXPECT_FALSE(trace.enabled());
    // The stream would accept text again, so the third call shows that the trace itself stays off.
    // Without this, the broken stream alone could explain the missing line.
    out.clear();
    trace.focusLost();
    EXPECT_EQ(lines().size(), 1u);
}

// A hook asks the scene: nothing without services or with the trace off.
TEST(TraceOf, ATraceOnlyWhenTheScenesServicesHaveOneSwitchedOn) {
    std::ostringstream out;  // outlives the trace that writes to it
    Engine::Scene bare;
    EXPECT_EQ(Trace::of(bare), nullptr);
    Engine::StandaloneServices services;
    Engine::Scene scene(services);
    // The services have a trace here, but it has no stream yet, and that counts as none.
    EXPECT_EQ(Trace::of(scene), nullptr);
    services.trace.writeTo(&out);
    // Comparing addresses shows that the scene hands out the services' own trace, not a copy, and
    // that switching it on after the scene was made is enough.
    EXPECT_EQ(Trace::of(scene), &services.trace);
}

TEST(TraceNames, TypesAreNamedWithoutNamespacesAndKeysRoundTrip) {
    EXPECT_EQ(Trace::typeName(typeid(Window)), "Window");
    EXPECT_EQ(Trace::typeName(typeid(Engine::Scene)), "Scene");
    std::set<std::string_view> names;
    // Walks the enum by number, so it relies on the keys running from 0 without gaps and on Count
    // staying last. A key added before Count is checked without touching this test.
    for (int k = 0; k < static_cast<int>(Engine::Key::Count); ++k) {
        const auto key = static_cast<Engine::Key>(k);
        const std::string_view name = Engine::keyName(key);
        EXPECT_FALSE(name.empty()) << k;
        // insert reports false for a name already in the set. Two keys sharing a name could not
        // both be read back from a record.
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        EXPECT_EQ(Engine::keyFromName(name), key) << name;
    }
    EXPECT_EQ(Engine::keyName(Engine::Key::PadShoulderRight), "PadShoulderRight");
    // Count is only the bound of the enum, so its name must not be read back as a key.
    EXPECT_FALSE(Engine::keyFromName("Count"));
    for (auto kind : {Engine::PointerEvent::Kind::Press, Engine::PointerEvent::Kind::Move,
                      Engine::PointerEvent::Kind::Release, Engine::PointerEvent::Kind::Cancel}) {
        EXPECT_EQ(Engine::pointerKindFromName(Engine::pointerKindName(kind)), kind);
    }
    EXPECT_EQ(Engine::keyKindFromName(Engine::keyKindName(Engine::KeyEvent::Kind::Release)),
              Engine::KeyEvent::Kind::Release);
    EXPECT_FALSE(Engine::pointerKindFromName("jump"));
}

// The services around the real ones: every write is in the trace and in
// the store, reads and batches pass through, the host gets its commands.
TEST_F(TraceTest, TheSettingsAndTheHostWriteTheirCallsAndPassThemOn) {
    Engine::MemoryPrefs store;
    Engine::TracingPrefs prefs(store, trace);
    prefs.setInt("a", 1);
    {
        // The batches nest, and both are opened on the wrapper; the store must see itself in a
        // batch while they live and be out of it once both have ended.
        Engine::Prefs::Batch outer(prefs);
        Engine::Prefs::Batch inner(prefs);
        prefs.setString("b", "text");
        EXPECT_TRUE(store.inBatch());
    }
    EXPECT_FALSE(store.inBatch());
    prefs.deleteKey("a");
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_EQ(store.getString("b"), "text");
    EXPECT_EQ(prefs.getString("b"), "text");
    // A key that is not there gives the caller's fallback, here 7, through the wrapper too.
    EXPECT_EQ(prefs.getInt("missing", 7), 7);
    prefs.deleteAll();
    EXPECT_FALSE(store.hasKey("b"));

    // The store's own table of runs, through the wrapper.
    const auto file = std::filesystem::temp_directory_path() / ("bubbles-trace-prefs-" + std::to_string(::getpid()));
    {
        // The inner scope ends the wrapper and then the store before the file is removed below.
        Engine::SqlitePrefs disk(file);
        Engine::TracingPrefs traced(disk, trace);
        ASSERT_EQ(traced.openScoreTable()->offer({"me", 120, 2, 1}), 0);
        EXPECT_EQ(disk.openScoreTable()->entries().size(), 1u) << "the runs go to the store's own table";
    }
    std::filesystem::remove(file);

    Engine::RecordingHost recorded;
    Engine::TracingHost host(recorded, trace);
    host.onEvent("GetNetWork", "tavo");
    EXPECT_EQ(recorded.count("GetNetWork", "tavo"), 1u);

    // Only the writes and the host command leave lines. The reads, the two batches and the run
    // offered to the score table add none, so an extra line from any of them would fail here.
    const std::vector<std::string> expected = {
        R"({"f":0,"t":0,"e":"setting","key":"a","int":1})",
        R"({"f":0,"t":0,"e":"setting","key":"b","text":"text","length":4})",
        R"({"f":0,"t":0,"e":"setting_deleted","key":"a"})",
        R"({"f":0,"t":0,"e":"settings_cleared"})",
        R"({"f":0,"t":0,"e":"host_command","command":"GetNetWork","argument":"tavo"})",
    };
    EXPECT_EQ(lines(), expected);
}

}  // namespace
