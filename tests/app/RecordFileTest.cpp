// The record of a game: written and read back to the very values, records
// this version cannot play refused with their reason, a record cut short
// read up to its last whole line; the replay's backend feeding the record
// frame for frame; the record's device clock and install id.
#include "app/RecordFile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/RecordDevice.hpp"
#include "app/ReplayBackend.hpp"
#include "engine/Behaviour.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/services/Uuid.hpp"
#include "tests/services/ServiceTestSupport.hpp"

namespace {

using Engine::KeyEvent;
using Engine::PointerEvent;

// Each test works in a temporary directory of its own and drives real files through RecordWriter,
// readRecord or both. The replay tests go one step further: they hand the parsed record to a
// ReplayBackend, run a scene on it until it asks to quit, and compare what the scene's behaviours
// saw with the lines of the record.
class RecordFileTest : public ::testing::Test {
protected:
    // The stream is a temporary, so it is flushed and closed at the end of its statement and the
    // path can be read as soon as this returns. Binary mode keeps "\n" as one byte. A name used
    // again replaces the earlier file, which the loops over bad records rely on.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ServiceTest::TempDir temp;
    // Bound to temp's own path, so temp has to stay declared above it: members are initialised in
    // order of declaration.
    const std::filesystem::path& dir = temp.path();
};

constexpr const char* kHeader =
    R"({"e":"record","format":1,"game":"0.1.0","seed":3,"start":1767225600000,"utcOffset":3600,)"
    R"("frameSeconds":0.016666666666666666,"screen":[480,800],"pixels":[960,1600]})";

TEST_F(RecordFileTest, WhatIsWrittenReadsBackToTheVeryValues) {
    RecordHeader h;
    h.game = "9.9.9";
    // The largest 64-bit unsigned value: it fits no signed 64-bit integer, and a double would
    // round it up to 2^64.
    h.seed = 18446744073709551615ull;
    h.startUnixMs = 1767225600123;
    h.utcOffsetSeconds = -18000;
    h.screen = {480, 800};
    h.pixels = {1080.5f, 1920};
    // Floats with no exact binary value for their decimal text, so a writer that printed too few
    // digits would fail the exact comparisons below.
    const float x = 220.38522f, y = 1.0f / 3.0f, stick = -0.6f;
    // The length of frame f is at index f - 1. Zero is included as a legal length.
    const double lengths[] = {0, 1.0 / 60, 0.0166831, 0.25};
    const std::filesystem::path path = dir / "r.json";
    {
        // The writer lives in an inner block, so it is destroyed before the file is read.
        RecordWriter w;
        std::string error;
        ASSERT_TRUE(w.open(path, error)) << error;
        w.header(h);
        const PointerEvent pointer[] = {{PointerEvent::Kind::Press, {x, y}}, {PointerEvent::Kind::Cancel, {y, x}}};
        const KeyEvent keys[] = {{KeyEvent::Kind::Press, Engine::Key::PadShoulderLeft, false},
                                 {KeyEvent::Kind::Press, Engine::Key::Left, true}};
        w.frameLength(1, lengths[0]);
        w.frameInput(1, {}, {}, 0);  // nothing happened
        w.frameLength(2, lengths[1]);
        w.frameInput(2, pointer, keys, stick);
        w.frameLength(3, lengths[2]);
        w.frameInput(3, {}, {}, stick);  // the stick where it was
        w.focusLost(3);
        w.frameLength(4, lengths[3]);
        // The end line carries the last frame's number, which is what gives the record its four
        // frames although the last event is in frame 3.
        w.finish(4);
        w.focusLost(5);  // after the end: nothing
    }
    std::string error;
    const std::optional<Record> r = readRecord(path, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->header.game, "9.9.9");
    EXPECT_EQ(r->header.seed, h.seed);
    EXPECT_EQ(r->header.startUnixMs, h.startUnixMs);
    EXPECT_EQ(r->header.utcOffsetSeconds, h.utcOffsetSeconds);
    // The header was written without a fixed length, so the four lengths come from the frame lines
    // instead.
    EXPECT_FALSE(r->header.frameSeconds);
    EXPECT_EQ(r->header.pixels, h.pixels);
    EXPECT_TRUE(r->complete);
    EXPECT_EQ(r->frames, 4);
    ASSERT_EQ(r->frameSeconds.size(), 4u);
    for (int f = 1; f <= 4; ++f) EXPECT_EQ(r->frameLength(f), lengths[f - 1]) << "frame " << f;
    // Two pointer events, two keys and one stick move from frame 2, then the focus loss of frame
    // 3. The empty frame 1, the unchanged stick in frame 3 and the call after finish add nothing.
    ASSERT_EQ(r->events.size(), 6u);
    EXPECT_EQ(r->events[0].frame, 2);
    EXPECT_EQ(r->events[0].pointer.kind, PointerEvent::Kind::Press);
    EXPECT_EQ(r->events[0].pointer.screen, (Engine::Vec2{x, y}));  // exactly, not nearly
    EXPECT_EQ(r->events[1].pointer.kind, PointerEvent::Kind::Cancel);
    EXPECT_EQ(r->events[1].pointer.screen, (Engine::Vec2{y, x}));
    EXPECT_EQ(r->events[2].key.key, Engine::Key::PadShoulderLeft);
    EXPECT_TRUE(r->events[3].key.repeat);
    EXPECT_EQ(r->events[4].kind, RecordedEvent::Kind::Stick);
    EXPECT_EQ(r->events[4].stickX, stick);
    EXPECT_EQ(r->events[5].kind, RecordedEvent::Kind::FocusLost);
    EXPECT_EQ(r->events[5].frame, 3);
}

TEST_F(RecordFileTest, RecordsThisVersionCannotPlayAreRefusedWithTheirReason) {
    const std::string h = kHeader;
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", "", "it is empty"},
        {"no header", R"({"f":1,"e":"end"})", "no record header"},
        {"not JSON at all", "PNG\x01\x02\n" + h, "line 1 is not JSON"},
        {"another format", R"({"e":"record","format":2,"game":"2.0"})", "a record of format 2; this bubbles plays records of format 1 only"},
        {"no format", R"({"e":"record","game":"2.0"})", "names no format"},
        {"a damaged header", R"({"e":"record","format":1,"game":"0.1.0","seed":-3})", "header is damaged"},
        {"an unknown event", h + "\n" + R"({"f":5,"e":"teleport"})", "line 2 is not a record line"},
        {"an unknown key", h + "\n" + R"({"f":5,"e":"key","kind":"press","key":"F12","repeat":false})", "line 2"},
        {"frames going back", h + "\n" + R"({"f":5,"e":"focus_lost"})" + "\n" + R"({"f":4,"e":"focus_lost"})",
         "line 3 is not a record line"},
        {"a frame length beside the header's", h + "\n" + R"({"f":1,"e":"frame","seconds":0.1})", "line 2"},
        {"a line after the end", h + "\n" + R"({"f":5,"e":"end"})" + "\n" + R"({"f":6,"e":"focus_lost"})",
         "line 3 follows the record's end"},
        {"a line far too long", h + "\n" + std::string(5000, ' '), "line 2 is too long"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(readRecord(write("bad.json", c.text), error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(readRecord(dir / "missing.json", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// A crash or a full disk leaves a record without its end, maybe in the
// middle of a line: the whole lines replay.
TEST_F(RecordFileTest, ARecordCutShortReadsUpToItsLastWholeLine) {
    // The last line stops inside a string and has no newline, so it is dropped rather than
    // refused. Its frame 9 doesn't count either: the record ends at frame 7, the last whole line.
    const std::string text = std::string(kHeader) + "\n" + R"({"f":7,"e":"pointer","kind":"press","x":1,"y":2})" + "\n" +
                             R"({"f":9,"e":"pointer","kind":"rel)";
    std::string error;
    const std::optional<Record> r = readRecord(write("cut.json", text), error);
    ASSERT_TRUE(r) << error;
    EXPECT_FALSE(r->complete);
    EXPECT_EQ(r->frames, 7);
    EXPECT_EQ(r->events.size(), 1u);
    // With a fixed length in the header, a frame far past the record's last one still has a
    // length.
    EXPECT_EQ(r->frameLength(123), 0.016666666666666666);
}

TEST_F(RecordFileTest, AWriterThatCannotWriteSaysSoAndStops) {
    RecordWriter w;
    std::string error;
    EXPECT_FALSE(w.open(dir / "no" / "such" / "folder" / "r.json", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    // On Linux this device opens for writing, but each write fails as if the disk were full. The
    // same writer is used again after its failed open.
    ASSERT_TRUE(w.open("/dev/full", error)) << error;
    RecordHeader h;
    w.header(h);  // flushed at once: the disk is full
    EXPECT_FALSE(w.writing());
    // Calls on a writer that has stopped must do no harm, so a game can go on without its record.
    w.focusLost(1);
    w.finish(1);
}

// A behaviour that writes down every press it gets.
struct Presses final : Engine::Behaviour {
    using Behaviour::Behaviour;
    // Numbers from the scene's clock, which can be compared directly with the "f" of the record's
    // lines.
    std::vector<std::int64_t> frames;
    // No callbacks are asked for here, yet presses arrive: onPointerDown doesn't depend on this
    // mask.
    unsigned callbacks() const override { return 0; }
    void onPointerDown() override { frames.push_back(node().scene().clock().frameCount()); }
};

// What reaches a key listener, in order: "key" for a key, the text typed.
struct Typed final : Engine::Behaviour {
    using Behaviour::Behaviour;
    // Keys and text share one list so that their order relative to each other can be checked.
    std::vector<std::string> seen;
    unsigned callbacks() const override { return kKeys; }
    void onKey(const Engine::KeyEvent&) override { seen.emplace_back("key"); }
    void onText(std::string_view text) override { seen.emplace_back(text); }
};

// Typed text: a line of its own after its frame's keys, naming its place
// among them; read back and replayed there. Text that is no UTF-8 is
// written as U+FFFD (the line stays JSON).
TEST_F(RecordFileTest, TypedTextIsRecordedWithItsPlaceAmongTheKeysAndReplayedThere) {
    const std::filesystem::path path = dir / "t.json";
    {
        RecordWriter w;
        std::string error;
        ASSERT_TRUE(w.open(path, error)) << error;
        RecordHeader h;
        h.game = "1";
        h.frameSeconds = 1.0 / 60;
        w.header(h);
        const KeyEvent keys[] = {{KeyEvent::Kind::Press, Engine::Key::Backspace, false},
                                 {KeyEvent::Kind::Press, Engine::Key::Enter, false}};
        Engine::TextEvent zoe, bad;
        // The quotes check JSON escaping, and the accented letter and emoji check sequences of two
        // and four bytes. The byte 0xff can't occur in UTF-8.
        const std::string_view z = "Zoë \"😀\"", b = "a\xff";
        std::copy(z.begin(), z.end(), zoe.bytes.begin());
        zoe.size = static_cast<std::uint8_t>(z.size());
        // The number of the frame's keys that come before the text: 1 puts it between Backspace
        // and Enter, 2 after both.
        zoe.afterKeys = 1;
        std::copy(b.begin(), b.end(), bad.bytes.begin());
        bad.size = static_cast<std::uint8_t>(b.size());
        bad.afterKeys = 2;
        const Engine::TextEvent texts[] = {zoe, bad};
        // Keys go in before the frame's text, since afterKeys counts keys of this same frame.
        w.frameInput(2, {}, keys, 0);
        w.frameText(2, texts);
        w.finish(3);
    }
    std::string error;
    const std::optional<Record> r = readRecord(path, error);
    ASSERT_TRUE(r) << error;
    ASSERT_EQ(r->events.size(), 4u);
    EXPECT_EQ(r->events[2].kind, RecordedEvent::Kind::Text);
    EXPECT_EQ(r->events[2].text, "Zoë \"😀\"");
    EXPECT_EQ(r->events[2].afterKeys, 1u);
    // The one bad byte becomes the three bytes of U+FFFD, while the valid "a" before it is kept.
    EXPECT_EQ(r->events[3].text, "a\xef\xbf\xbd");
    EXPECT_EQ(r->events[3].afterKeys, 2u);

    ReplayBackend replay(std::make_unique<Engine::HeadlessBackend>(), *r);
    Engine::Scene scene;
    replay.attach(scene);
    auto& typed = scene.createNode("typed").addBehaviour<Typed>();
    // The backend asks to quit once the record's frames have run, so the record alone decides how
    // long this loop lasts.
    while (!replay.quitRequested()) {
        scene.runFrame(replay.beginFrame());
        replay.endFrame(scene);
    }
    EXPECT_EQ(typed.seen, (std::vector<std::string>{"key", "Zoë \"😀\"", "key", "a\xef\xbf\xbd"}));

    // Refused in turn: no text, an empty text, a negative place, and no place at all.
    for (const char* line : {R"({"f":2,"e":"text","after":0})", R"({"f":2,"e":"text","text":"","after":0})",
                             R"({"f":2,"e":"text","text":"a","after":-1})", R"({"f":2,"e":"text","text":"a"})"}) {
        std::string why;
        EXPECT_FALSE(readRecord(write("bad.json", std::string(kHeader) + "\n" + line), why)) << line;
    }
}

TEST_F(RecordFileTest, TheReplaysBackendFeedsTheRecordFrameForFrame) {
    // Frame 2 holds a press and its release together, frame 4 a key that is never released, and
    // frame 5 a focus loss before a second press. Frames 1 and 3 have no lines but still have to
    // run.
    const std::string text = std::string(kHeader) + "\n" +                         //
                             R"({"f":2,"e":"pointer","kind":"press","x":240,"y":400})" + "\n" +
                             R"({"f":2,"e":"pointer","kind":"release","x":240,"y":400})" + "\n" +
                             R"({"f":4,"e":"key","kind":"press","key":"P","repeat":false})" + "\n" +
                             R"({"f":4,"e":"stick","x":0.5})" + "\n" +       //
                             R"({"f":5,"e":"focus_lost"})" + "\n" +          //
                             R"({"f":5,"e":"pointer","kind":"press","x":240,"y":400})" + "\n" +
                             R"({"f":6,"e":"end"})";
    std::string error;
    const std::optional<Record> record = readRecord(write("r.json", text), error);
    ASSERT_TRUE(record) << error;

    auto shown = std::make_unique<Engine::HeadlessBackend>();
    // Taken before the move below: the replay then owns the backend, and the test still needs to
    // reach it to play the live player.
    Engine::HeadlessBackend& window = *shown;
    ReplayBackend replay(std::move(shown), *record);
    Engine::Scene scene;
    replay.attach(scene);
    // The size comes from the record's header, not from the window that shows the replay.
    EXPECT_EQ(replay.devicePixels(), (Engine::Vec2{960, 1600}));
    Engine::Node& button = scene.createNode("button");
    // The recorded presses at (240, 400) are the centre of the 480 by 800 screen, where this small
    // collider sits with its node left at the default position.
    button.addCollider().setSize({20, 20});
    auto& presses = button.addBehaviour<Presses>();

    std::vector<bool> focus;
    std::vector<bool> keyP;
    std::vector<float> stick;
    while (!replay.quitRequested()) {
        window.press(240, 400);  // the player's own input during a replay goes nowhere
        scene.runFrame(replay.beginFrame());
        replay.endFrame(scene);
        // Asked after each frame, and the loss is handed out once: true for frame 5, false again
        // for frame 6.
        focus.push_back(replay.takeFocusLoss());
        keyP.push_back(scene.keyDown(Engine::Key::P));
        stick.push_back(scene.stickX());
        window.release(240, 400);
    }
    EXPECT_EQ(replay.framesRun(), 6);
    EXPECT_EQ(scene.clock().frameCount(), 6);
    // One sixtieth of a second is rounded to 16666667 ns per frame, so six frames make 0.100000002
    // s and not 0.1.
    EXPECT_EQ(scene.time(), 6 * 16666667 / 1e9) << "the header's length, every frame (the clock counts nanoseconds)";
    // Only the recorded presses count. Had the live press made in each turn of the loop got
    // through, other frames would be listed too.
    EXPECT_EQ(presses.frames, (std::vector<std::int64_t>{2, 5}));
    EXPECT_EQ(focus, (std::vector<bool>{false, false, false, false, true, false}));
    // P stays down from frame 4 to the end because the record has no release for it; the stick
    // likewise keeps its last value.
    EXPECT_EQ(keyP, (std::vector<bool>{false, false, false, true, true, true}));
    EXPECT_EQ(stick, (std::vector<float>{0, 0, 0, 0.5f, 0.5f, 0.5f}));

    replay.requestQuit();
    EXPECT_TRUE(window.quitRequested()) << "a quit asked for by the game reaches the shown backend";
}

TEST(RecordDevice, TheClockIsTheRecordsStartPlusTheTimeRunAndTheIdFollowsTheSeed) {
    // The device reads this through the lambda's reference, so assigning to it moves the device's
    // clock.
    double ran = 0;
    // 2026-01-01 00:00:00 UTC, a Thursday, recorded one hour east of UTC.
    const RecordDevice device(3, 1767225600000, 3600, [&] { return ran; });
    struct Case {
        double ran;
        Engine::LocalDateTime at;
    };
    // The start is midnight UTC and the offset one hour, so nothing run gives 01:00. 90.5 seconds
    // give 01:01:30 and 500 ms; 23 hours reach midnight and turn the date to the 2nd and the
    // weekday from 4 to 5.
    const Case cases[] = {
        {0, {2026, 1, 1, 1, 0, 0, 0, 4, 1}},
        {90.5, {2026, 1, 1, 1, 1, 30, 500, 4, 1}},
        {23 * 3600.0, {2026, 1, 2, 0, 0, 0, 0, 5, 2}},
    };
    for (const Case& c : cases) {
        ran = c.ran;
        EXPECT_EQ(device.localNow(), c.at) << c.ran;
    }
    // One millisecond before the epoch is 23:59:59.999 on 31 December 1969. The division must
    // round down: rounding toward zero would leave 1970 and a negative millisecond.
    EXPECT_EQ(RecordDevice::calendar(-1).year, 1969);
    EXPECT_EQ(RecordDevice::calendar(-1).millisecond, 999);

    // Another start, another offset and no time source, but the same seed: the ids must depend on
    // the seed alone and never ask for the time.
    RecordDevice again(3, 0, 0, {});
    RecordDevice other(4, 0, 0, {});
    EXPECT_TRUE(Engine::isUuidText(device.deviceId()));
    EXPECT_EQ(again.deviceId(), device.deviceId());
    EXPECT_NE(other.deviceId(), device.deviceId());
    // The ids made by newUuid follow from the seed as well, and having asked for the device id
    // first doesn't shift them.
    EXPECT_EQ(again.newUuid(), RecordDevice(3, 0, 0, {}).newUuid());
}

}  // namespace
