#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <set>
#include <string>

#include "engine/services/ManualDevice.hpp"
#include "engine/services/MemoryPrefs.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "engine/services/SystemDevice.hpp"
#include "engine/services/Uuid.hpp"
#include "tests/services/ServiceTestSupport.hpp"

using Engine::isUuidText;
using Engine::LocalDateTime;
using Engine::ManualDevice;
using Engine::MemoryPrefs;
using Engine::SqlitePrefs;
using Engine::SystemDevice;
using ServiceTest::LogCapture;
using ServiceTest::TempDir;

namespace {

bool isV4(const std::string& u) {
    return isUuidText(u) && u[14] == '4' && std::string("89ab").find(u[19]) != std::string::npos &&
           u == [&] {
               std::string lower = u;
               for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
               return lower;
           }();
}

TEST(DeviceId, IsCreatedOnceAndKeptInTheSettingsAcrossRuns) {
    TempDir dir;
    std::string first;
    {
        SqlitePrefs prefs(dir / "settings.sqlite3");
        SystemDevice device(prefs);
        first = device.deviceId();
        EXPECT_TRUE(isV4(first)) << first;
        EXPECT_EQ(prefs.getString(SystemDevice::kDeviceIdKey), first);
    }
    SqlitePrefs prefs(dir / "settings.sqlite3");
    EXPECT_EQ(SystemDevice(prefs).deviceId(), first) << "the same install keeps its id";

    MemoryPrefs otherInstall;
    EXPECT_NE(SystemDevice(otherInstall).deviceId(), first);
}

TEST(DeviceId, AStoredValueThatIsNotAUuidIsReplaced) {
    for (const char* stored : {"", "not-a-uuid", "123e4567-e89b-12d3-a456-42661417400g", "{123e4567-e89b}"}) {
        SCOPED_TRACE(stored);
        MemoryPrefs prefs;
        prefs.setString(SystemDevice::kDeviceIdKey, stored);
        LogCapture log;
        const std::string id = SystemDevice(prefs).deviceId();
        EXPECT_TRUE(isV4(id));
        EXPECT_EQ(prefs.getString(SystemDevice::kDeviceIdKey), id);
        EXPECT_TRUE(log.contains("not a UUID"));
    }
    // An id of another version, written by an earlier build, is still an id.
    MemoryPrefs prefs;
    prefs.setString(SystemDevice::kDeviceIdKey, "123E4567-E89B-12D3-A456-426614174000");
    EXPECT_EQ(SystemDevice(prefs).deviceId(), "123E4567-E89B-12D3-A456-426614174000");
}

TEST(Uuid, RandomUuidsAreVersion4AndDistinct) {
    MemoryPrefs prefs;
    SystemDevice device(prefs);
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string u = device.newUuid();
        ASSERT_TRUE(isV4(u)) << u;
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 2000u);
    // The generator's ids (tweens') share the form and never meet these.
    for (int i = 0; i < 2000; ++i) {
        const std::string u = Engine::distinctUuid();
        ASSERT_TRUE(isV4(u)) << u;
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 4000u);

    // The seeded device repeats itself, and still makes well-formed ids.
    ManualDevice a(7), b(7), c(8);
    const std::string ua = a.newUuid();
    EXPECT_TRUE(isV4(ua)) << ua;
    EXPECT_EQ(b.newUuid(), ua);
    EXPECT_NE(c.newUuid(), ua);
    EXPECT_NE(a.newUuid(), ua);
}

TEST(DeviceClock, LocalNowIsTheSystemsLocalTime) {
    MemoryPrefs prefs;
    SystemDevice device(prefs);
    // Retry across a second boundary instead of racing it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const LocalDateTime now = device.localNow();
        const std::time_t after = std::time(nullptr);
        if (before != after) continue;
        std::tm tm{};
        localtime_r(&before, &tm);
        EXPECT_EQ(now.year, tm.tm_year + 1900);
        EXPECT_EQ(now.month, tm.tm_mon + 1);
        EXPECT_EQ(now.day, tm.tm_mday);
        EXPECT_EQ(now.hour, tm.tm_hour);
        EXPECT_EQ(now.minute, tm.tm_min);
        EXPECT_EQ(now.second, tm.tm_sec);
        EXPECT_EQ(now.dayOfWeek, tm.tm_wday);
        EXPECT_EQ(now.dayOfYear, tm.tm_yday + 1);
        EXPECT_GE(now.millisecond, 0);
        EXPECT_LT(now.millisecond, 1000);
        return;
    }
    FAIL() << "the clock never stood still for one call";
}

TEST(DeviceRandom, RangesStayInsideTheirBounds) {
    MemoryPrefs prefs;
    SystemDevice system(prefs);
    ManualDevice manual(3);
    for (Engine::Device* device : {static_cast<Engine::Device*>(&system), static_cast<Engine::Device*>(&manual)}) {
        struct IntCase {
            int lo, hi;
        };
        for (const IntCase c : {IntCase{0, 1}, {-5, 5}, {10, 13}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}}) {
            for (int i = 0; i < 2000; ++i) {
                const int v = device->randomRange(c.lo, c.hi);
                ASSERT_GE(v, c.lo);
                ASSERT_LT(v, c.hi);
            }
        }
        EXPECT_EQ(device->randomRange(4, 4), 4) << "an empty range gives its start";
        EXPECT_EQ(device->randomRange(9, 2), 9);
        std::set<int> hit;
        for (int i = 0; i < 2000; ++i) hit.insert(device->randomRange(10, 13));
        EXPECT_EQ(hit, (std::set<int>{10, 11, 12})) << "every value of a small range turns up";

        for (int i = 0; i < 2000; ++i) {
            const float f = device->randomRange(-1.5f, 2.5f);
            ASSERT_GE(f, -1.5f);
            ASSERT_LT(f, 2.5f);
        }
        EXPECT_EQ(device->randomRange(1.0f, 1.0f), 1.0f);
    }
    ManualDevice again(3);
    ManualDevice same(3);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(again.randomRange(0, 1000), same.randomRange(0, 1000));
}

}  // namespace
