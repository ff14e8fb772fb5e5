// A process of the game killed with SIGKILL right after each write it makes
// to its settings file (every step of each case, one child process per
// step), then a fresh start on the same file. What must hold: the file opens
// and is sound, every write that committed is kept and nothing of a group of
// writes that did not, values that belong together never come apart, and the
// game's rules (gems at most once per install, the best score only rises, an
// upload that was due is due again) survive the crash.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "engine/Scene.hpp"
#include "engine/services/ManualDevice.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "platform/AndroidInterface.hpp"
#include "tests/platform/KillingPrefs.hpp"
#include "tests/services/ServiceTestSupport.hpp"

namespace {

using StoreKill::Entry;
using StoreKill::Values;
namespace fs = std::filesystem;

// The bridge with its server requests recorded instead of posted: the
// answers are handed to it by the case.
struct Bridge final : AndroidInterface {
    using AndroidInterface::AndroidInterface;
    int reports = 0;
    std::vector<int> uploads;
    void RequestGameData() override { ++reports; }
    void SaveLeveStarAndScore(int score, const std::string&, const std::string&) override { uploads.push_back(score); }
};

// One install of the game: the services its processes run on, its bridge,
// and what a process does.
class Install {
public:
    Install() {
        Engine::LocalDateTime t;  // far from any stored sign-in stamp: every start stamps a new period
        t.month = 5;
        t.day = 3;
        t.hour = 12;
        services.device.setLocalNow(t);
        bridge = &scene.createNode("bridge").addBehaviour<Bridge>(services.http, [] { return 0.0; });
    }

    // A process start on prefs: a fresh store, set up and loaded.
    GameData& start(Engine::Prefs& prefs) {
        GameData::resetInstance();
        GameData& d = GameData::getInstance();
        d.attachServices(prefs, services.device);
        d.setScreenSize(720, 1280);
        d.InitAry();
        d.setGameInterface(bridge);
        d.InitGameData();
        d.Phone_UUID = "device-1";
        bridge->reports = 0;
        bridge->uploads.clear();
        return d;
    }

    // The start-up requests and the server's answers to them: the device
    // report on an install not yet activated, else the configuration.
    void online(const std::string& report, const std::string& config) {
        GameData& d = GameData::getInstance();
        d.RequestEngineData();
        if (bridge->reports > 0) bridge->onGameDataAnswer(true, report, "");
        if (d.needUpdateOnline) bridge->onConfigAnswer(true, config, "");
    }

    // A game ends with score; then the app loses focus and the stage
    // uploads what is due.
    void finishGame(int score) {
        GameData& d = GameData::getInstance();
        d.saveHighSore(d.scoreMode_Index, score, true);
        if (d.CanSubmitToServer[static_cast<std::size_t>(d.levelMode_Index)] || GameConfig::GEMCHANGE) {
            d.SaveDataToServer();
        }
    }

    Engine::StandaloneServices services;
    Engine::Scene scene{services};
    Bridge* bridge = nullptr;  // owned by its node
};

const std::string kReport = R"({"state":"success","type":2,"score":"1200","Gems":5,"iosid":"id9",)"
                            R"("LevelScoreString":"0|0|1|0|0|0","LevelStarString":"3|2|1|0|0|0"})";
const std::string kConfig =
    R"({"state":"success","type":1,"CongfigVersion":4,"iosid":"id10","updateVer":7,"Submit_Cha":2,)"
    R"("InAdShow":1,"TuiRate":3,"TuiIcon":"icon_new","TuiAppId":"com.new","IAd_Show":0,"IAd_Unit":"unit_new",)"
    R"("FlowAppInfo":"New caption","FlowTuiIcon":"flow_new","FlowTuiAppleId":"com.newflow"})";

struct Case {
    const char* name;
    Values before;                                   // what earlier processes left in the file
    std::function<void(Install&)> run;               // what the process does after its start
    std::vector<std::vector<std::string>> together;  // keys that change all together or not at all
    // What the next start does and checks, given what the kill left in the
    // file; without one, it does what the killed process did, and must then
    // end where an uninterrupted process ended (on the keys that belong
    // together).
    std::function<void(Install&, const Values& kept)> next;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> cases() {
    return {
        {"DeviceReport",
         {},  // a fresh install: no file yet
         [](Install& game) { game.online(kReport, kConfig); },
         // The activation and everything it brings, once per install: were
         // the mark kept without them, the device would never be reported
         // again and they would be lost; were they kept without the mark,
         // the next report would grant the gems again.
         {{"activate", "GemNum", "HIGHSCORES_0", "levelScoreString", "levelStarString"}},
         nullptr},
        {"Configuration",
         {{"logTime", 9},
          {"activate", 1},
          {"web_config_version", 2},
          {"RateAppId", "id9"},
          {"updateVersion", 3},
          {"updateTimeCha", 1},
          {"tuijian_Rate", 2},
          {"tujian_icon", "icon_old"},
          {"tujian_appId", "com.old"},
          {"com.old_tui", 1},
          {"LastPopTuiTimes", 555},
          {"IAdShow", 1},
          {"IAdUnit", "unit_old"},
          {"flowAppInfo", "Old caption"},
          {"flowtujian_icon", "flow_old"},
          {"flowtui_appleId", "com.oldflow"},
          {"com.oldflow_flowtui", 1}},
         [](Install& game) { game.online(kReport, kConfig); },
         // "updateVer" versions the whole answer (it goes back as "ver"), so
         // the answer is kept whole; a part of it would also pair an app with
         // another's icon, or a retired app with its mark cleared.
         {{"web_config_version", "RateAppId", "updateVersion", "updateTimeCha", "InAdShow", "tuijian_Rate",
           "tujian_icon", "tujian_appId", "com.old_tui", "LastPopTuiTimes", "IAdShow", "IAdUnit", "flowAppInfo",
           "flowtujian_icon", "flowtui_appleId", "com.oldflow_flowtui"}},
         nullptr},
        {"BestScoreAndUpload",
         {{"logTime", 4}, {"activate", 1}, {"GemNum", 8}, {"HIGHSCORES_0", 900}, {"RateAppId", "id9"}},
         [](Install& game) {
             game.finishGame(1500);
             game.bridge->onUploadAnswer(true, R"({"state":"success","iosid":"id11"})", "");
         },
         {},
         [](Install& game, const Values& kept) {
             GameData& d = GameData::getInstance();
             const int best = d.getHighScore(0);
             EXPECT_EQ(Entry(best), kept.at("HIGHSCORES_0"));
             EXPECT_GE(best, 900) << "the best score went back";
             // Whether or not the upload left before the kill, the next
             // finished game uploads the best again, whatever its own score.
             game.finishGame(10);
             EXPECT_EQ(game.bridge->uploads, std::vector<int>{best});
             EXPECT_EQ(d.getHighScore(0), best) << "a lower score never lowers the best";
         }},
        {"HostMessages",
         {{"logTime", 2}, {"ServerHost", "http://old.example/"}, {"UserEmails", "a@old.example"}},
         [](Install& game) {
             game.bridge->BackUmengData("1");
             game.bridge->BackUmengData("http://new.example/");
             game.bridge->BackUserNameData("b@new.example");
             game.bridge->LoadScoreDataCallBack("0|0|0|0|1|0");
         },
         {},
         [](Install&, const Values& kept) {
             // The start takes what was kept, whichever of the two it is.
             const GameData& d = GameData::getInstance();
             EXPECT_EQ(Entry(d.ServerHost), kept.at("ServerHost"));
             EXPECT_EQ(Entry(d.UserEmails), kept.at("UserEmails"));
             EXPECT_EQ(d.earn_gem, kept.count("earn_gem") ? 1 : 0);
             EXPECT_EQ(d.unlock_level, kept.count("levelScoreString") ? 6 : 1);
         }},
    };
}

std::optional<Entry> lookup(const Values& values, const std::string& key) {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::string show(const std::optional<Entry>& e) {
    if (!e) return "(none)";
    if (const int* v = std::get_if<int>(&*e)) return std::to_string(*v);
    return '"' + std::get<std::string>(*e) + '"';
}

std::string show(const Values& values) {
    std::string out;
    for (const auto& [key, value] : values) out += "\n  " + key + " = " + show(value);
    return out;
}

// Writes values to the settings file at file; with none, leaves no file.
void write(const fs::path& file, const Values& values) {
    if (values.empty()) return;
    Engine::SqlitePrefs prefs(file);
    for (const auto& [key, value] : values) {
        if (const int* v = std::get_if<int>(&value)) {
            prefs.setInt(key, *v);
        } else {
            prefs.setString(key, std::get<std::string>(value));
        }
    }
}

// The file as SQLite finds it: its integrity check and every row.
struct FileState {
    std::string integrity;
    Values values;
};

FileState inspect(const fs::path& file) {
    FileState state;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> owned(db, sqlite3_close);
    if (rc != SQLITE_OK) {
        state.integrity = std::string("cannot open: ") + sqlite3_errstr(rc);
        return state;
    }
    auto each = [db](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return false;
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
        int step = SQLITE_OK;
        while ((step = sqlite3_step(raw)) == SQLITE_ROW) row(raw);
        return step == SQLITE_DONE;
    };
    auto text = [](sqlite3_stmt* s, int column) {
        const unsigned char* t = sqlite3_column_text(s, column);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    if (!each("PRAGMA integrity_check", [&](sqlite3_stmt* s) { state.integrity += text(s, 0); })) {
        state.integrity = std::string("integrity check failed: ") + sqlite3_errmsg(db);
    }
    each("SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
            state.values.insert_or_assign(text(s, 0), Entry(sqlite3_column_int(s, 1)));
        } else {
            state.values.insert_or_assign(text(s, 0), Entry(text(s, 1)));
        }
    });
    return state;
}

// The keys of a group that do not hold the value of `reference`.
std::vector<std::string> differing(const std::vector<std::string>& group, const Values& values,
                                   const Values& reference) {
    std::vector<std::string> out;
    for (const auto& key : group) {
        if (lookup(values, key) != lookup(reference, key)) out.push_back(key);
    }
    return out;
}

class StoreKillTest : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { GameData::resetInstance(); }

    // The process run to its end without a kill, journaled.
    StoreKill::Journal journalOf(const Case& c) {
        ServiceTest::TempDir dir;
        const auto file = dir / "settings.sqlite3";
        write(file, c.before);
        Engine::SqlitePrefs stored(file);
        StoreKill::KillingPrefs journaling(stored, 0, c.before);
        game.start(journaling);
        c.run(game);
        GameData::resetInstance();
        return journaling.journal();
    }

    // Runs the process on file in a child that dies right after step; false
    // (with a failure) when it did not die there.
    bool killAfter(const Case& c, const fs::path& file, int step) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return false;
        }
        if (pid == 0) {
            // Never destroyed: the process dies holding the file open.
            const auto stored = std::make_unique<Engine::SqlitePrefs>(file);
            const auto dying = std::make_unique<StoreKill::KillingPrefs>(*stored, step);
            game.start(*dying);
            c.run(game);
            ::_exit(3);  // fewer steps than the journal: not reached
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
        ADD_FAILURE() << "the child did not die at its step: status " << status;
        return false;
    }

    Install game;
};

TEST_P(StoreKillTest, AKillRightAfterAnyWriteLosesNothingCommittedAndTearsNothingApart) {
    const Case& c = GetParam();
    const StoreKill::Journal journal = journalOf(c);
    ASSERT_FALSE(journal.steps.empty());
    const Values& end = journal.durable.back();
    for (const auto& group : c.together) {
        ASSERT_EQ(differing(group, end, c.before), group) << "a key of the group does not change:" << show(end);
    }

    for (std::size_t step = 1; step <= journal.steps.size(); ++step) {
        SCOPED_TRACE("killed right after step " + std::to_string(step) + " (" + journal.steps[step - 1] + ")");
        ServiceTest::TempDir dir;
        const auto file = dir / "settings.sqlite3";
        write(file, c.before);
        if (!killAfter(c, file, static_cast<int>(step))) continue;

        const FileState kept = inspect(file);
        EXPECT_EQ(kept.integrity, "ok");
        EXPECT_EQ(kept.values, journal.durable[step - 1])
            << "kept:" << show(kept.values) << "\nexpected:" << show(journal.durable[step - 1]);
        for (const auto& group : c.together) {
            const auto changed = differing(group, kept.values, c.before);
            const auto unchanged = differing(group, kept.values, end);
            EXPECT_TRUE(changed.empty() || unchanged.empty())
                << "torn apart: " << changed.size() << " of " << group.size() << " keys changed, "
                << unchanged.size() << " did not, the first " << unchanged.front() << ":" << show(kept.values);
        }
        const auto logTime = [](const Values& v) { return std::get<int>(lookup(v, "logTime").value_or(0)); };
        EXPECT_GE(logTime(kept.values), logTime(c.before)) << "the launch count went back";

        // The next start, on the file as the kill left it.
        Engine::SqlitePrefs stored(file);
        EXPECT_TRUE(stored.persistent());
        for (const auto& name : ServiceTest::listDir(dir.path())) {
            EXPECT_EQ(name.find(".broken"), std::string::npos) << name << ": the file was taken for damaged";
        }
        game.start(stored);
        if (c.next) {
            c.next(game, kept.values);
        } else {
            c.run(game);
            const Values after = inspect(file).values;
            for (const auto& group : c.together) {
                EXPECT_EQ(differing(group, after, end), std::vector<std::string>{})
                    << "the next start did not end where an uninterrupted one did:" << show(after);
            }
        }
        GameData::resetInstance();
    }
    RecordProperty("kills", static_cast<int>(journal.steps.size()));
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, StoreKillTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
