#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WatchdogRig.h"
#include "settings/DohledSettings.h"
#include "watchdog/AlertFormat.h"
#include "watchdog/AlertRate.h"
#include "watchdog/Alerts.h"

namespace ovin {
namespace {

using namespace ovin::test;
using namespace std::chrono_literals;

// --- what an alert says ---------------------------------------------------------------------------------------

TEST(AlertFormat, LocalTimeCarriesItsOffset)
{
    const LocalTime t{2026, 3, 9, 7, 5, 3, 999};
    const std::pair<int, const char*> rows[] = {
        {60, "2026-03-09T07:05:03+01:00"},
        {120, "2026-03-09T07:05:03+02:00"},
        {0, "2026-03-09T07:05:03+00:00"},
        {-330, "2026-03-09T07:05:03-05:30"},
    };
    for (const auto& [offset, expected] : rows)
        EXPECT_EQ(isoLocalTime(t, offset), expected) << offset;
}

TEST(AlertFormat, LastLinesReadOnlyTheEndOfTheLog)
{
    struct Row {
        const char* text;
        std::size_t count;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"", 20, {}},
        {"a\r\nb\r\nc\r\n", 2, {"b", "c"}},
        {"a\r\nb\r\nc\r\n", 20, {"a", "b", "c"}},
        {"a\r\nb\r\nunfinished", 2, {"b", "unfinished"}},
        // The log of a first run begins with an empty line.
        {"\r\n---\r\nSTART\r\n", 20, {"", "---", "START"}},
        {"a\r\n\r\nb\r\n", 3, {"a", "", "b"}},
        {"only", 1, {"only"}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(lastLines(r.text, r.count), r.lines) << r.text;
}

TEST(AlertFormat, DurationsReadAsAPersonSaysThem)
{
    const std::pair<std::int64_t, const char*> rows[] = {
        {0, "0 s"}, {999, "0 s"}, {4'500, "4 s"}, {180'000, "3 min 0 s"}, {3'725'000, "1 h 2 min 5 s"}, {-5, "0 s"},
    };
    for (const auto& [ms, text] : rows)
        EXPECT_EQ(durationText(ms), text) << ms;
}

TEST(AlertFormat, OnlyHttpAddressesWithAHostAreTaken)
{
    const std::pair<const char*, const char*> rows[] = {
        {"https://hooks.example.net/T0000/B0000", "https://hooks.example.net:443"},
        {"HTTP://127.0.0.1:8080/hook?x=1", "http://127.0.0.1:8080"},
        {"http://user:secret@Host.Example/x", "http://host.example:80"},
        {"http://[::1]:9000/", "http://[::1]:9000"},
        {"ftp://example.net/", nullptr},
        {"hooks.example.net/T0000", nullptr},
        {"https://", nullptr},
        {"https:///path", nullptr},
        {"http://host:99999/", nullptr},
        {"http://host:/", nullptr},
        {"http://ho st/", nullptr},
        {"https://host/\t", nullptr},
    };
    for (const auto& [url, shown] : rows) {
        const auto got = hookAddressShown(url);
        if (shown)
            EXPECT_EQ(got.value_or("<none>"), shown) << url;
        else
            EXPECT_FALSE(got) << url << " -> " << *got;
    }
}

TEST(AlertFormat, BrokenUtf8IsReplacedNotPassedOn)
{
    const std::pair<std::string, std::string> rows[] = {
        {"Čekám", "Čekám"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC3", "\xEF\xBF\xBD"},                                  // cut short
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(validUtf8(in), out);
}

Alert sampleAlert()
{
    Alert a;
    a.event = "stall";
    a.machine = "smerovac-7";
    a.folder = "C:\\Trovan\\";
    a.time = "2026-12-07T00:15:42+01:00";
    a.line = "Prekrocen limit stari souboru 5";
    a.stallCount = 5;
    a.stallLimit = 5;
    a.stallsToday = 2;
    a.crashesToday = 1;
    a.heldBack = 7;
    a.logTail = {"say \"hi\"", "tab\there", std::string("bad\x01") + "\xFF"};
    return a;
}

TEST(AlertFormat, JsonHoldsEveryFieldEscaped)
{
    const std::string json = alertJson(sampleAlert());
    for (const char* part : {
             R"({"event":"stall","machine":"smerovac-7","folder":"C:\\Trovan\\","time":"2026-12-07T00:15:42+01:00",)",
             R"("line":"Prekrocen limit stari souboru 5","stall_count":5,"stall_limit":5,"stalls_today":2,)",
             R"("crashes_today":1,"held_back":7,)",
             R"("log_tail":["say \"hi\"","tab\there","bad\u0001)"
             "\xEF\xBF\xBD"
             R"("],)",
             R"("text":"Ovin na smerovac-7: Trovan se zasekl a byl ukoncen (a 7 dalsich)\nPrekrocen limit)",
         })
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n in " << json;
    EXPECT_EQ(json.find("downtime_s"), std::string::npos);
    EXPECT_EQ(json.back(), '}');
}

TEST(AlertFormat, TheEnvironmentNamesEachField)
{
    Alert a = sampleAlert();
    a.event = "recovered";
    a.downtimeMs = 72'500;
    std::map<std::string, std::string> env;
    for (const auto& [n, v] : alertEnvironment(a))
        env[n] = v;
    const std::pair<const char*, const char*> rows[] = {
        {"OVIN_EVENT", "recovered"},
        {"OVIN_MACHINE", "smerovac-7"},
        {"OVIN_FOLDER", "C:\\Trovan\\"},
        {"OVIN_TIME", "2026-12-07T00:15:42+01:00"},
        {"OVIN_LINE", "Prekrocen limit stari souboru 5"},
        {"OVIN_STALL_COUNT", "5"},
        {"OVIN_STALL_LIMIT", "5"},
        {"OVIN_STALLS_TODAY", "2"},
        {"OVIN_CRASHES_TODAY", "1"},
        {"OVIN_HELD_BACK", "7"},
        {"OVIN_DOWNTIME_S", "72"},
    };
    for (const auto& [name, value] : rows)
        EXPECT_EQ(env[name], value) << name;
    EXPECT_NE(env["OVIN_TEXT"].find("Trovan opet bezi, byl mimo provoz 1 min 12 s (a 7 dalsich)"), std::string::npos)
        << env["OVIN_TEXT"];
}

// --- the rate rule ----------------------------------------------------------------------------------------------

TEST(AlertRate, OneKindOncePerPeriodTheRestCountedIntoTheNext)
{
    struct Row {
        const char* kind;
        std::int64_t atMs;
        int period;
        int expected;  // -1: held back
    };
    const Row rows[] = {
        {"stall", 0, 10, 0},        {"stall", 1'000, 10, -1},
        {"crash", 2'000, 10, 0},  // another kind has a period of its own
        {"stall", 599'999, 10, -1}, {"stall", 600'000, 10, 2},
        {"stall", 600'001, 10, -1}, {"stall", 600'002, 0, 1},  // 0 minutes: every one
        {"stall", 500'000, 10, 0},                             // the clock set back
        {"crash", 602'000, 10, 0},
    };
    AlertRate rate;
    for (const Row& r : rows) {
        const auto got = rate.admit(r.kind, r.atMs, r.period);
        EXPECT_EQ(got.value_or(-1), r.expected) << r.kind << " at " << r.atMs;
    }
}

// --- the listener on the router's record ------------------------------------------------------------------------

struct AlertRig : WatchdogRig {
    AlertRig()
    {
        files.files["/app/upozorni.sh"].content = "#!/bin/sh";
        record.addListener(alerts);
    }
    ~AlertRig() { record.removeListener(alerts); }

    void configure(std::string prikaz, std::string webhook, int minutes = 0)
    {
        DohledSettings s;
        s.Prikaz = std::move(prikaz);
        s.Webhook = std::move(webhook);
        s.UpozorneniMinut = minutes;
        complaints = alerts.apply(s);
    }
    // The events the hook got, in order.
    std::vector<std::string> events()
    {
        alerts.finish(2s);
        std::vector<std::string> names;
        for (const auto& p : http.taken()) {
            const auto at = p.body.find("\"event\":\"") + 9;
            names.push_back(p.body.substr(at, p.body.find('"', at) - at));
        }
        return names;
    }

    Alerts alerts{services, log, kAppFolder, AlertTiming{10000, {0, 0}, 16}};
    std::vector<std::string> complaints;
};

TEST(Alerts, BadSettingsLeaveTheirWayOffWithOneLineEach)
{
    struct Row {
        const char* prikaz;
        const char* webhook;
        bool othersCanChange;
        std::vector<std::string> lines;
        bool active;
    };
    const Row rows[] = {
        {"", "", false, {}, false},
        {"upozorni.sh", "", false, {}, true},
        {"/app/upozorni.sh", "https://h.example/x", false, {}, true},
        {"chybi.sh", "", false, {"Upozorneni prikazem vypnuto - soubor nenalezen /app/chybi.sh"}, false},
        {"upozorni.sh",
         "",
         true,
         {"Upozorneni prikazem vypnuto - soubor muze menit jiny uzivatel /app/upozorni.sh"},
         false},
        {"",
         "hooks.example.net/x",
         false,
         {"Upozorneni webhookem vypnuto - adresa nezacina http:// ani https:// s nazvem serveru: hooks.example.net/x"},
         false},
        // One way that is wrong leaves the other on.
        {"upozorni.sh",
         "ftp://x/",
         false,
         {"Upozorneni webhookem vypnuto - adresa nezacina http:// ani https:// s nazvem serveru: ftp://x/"},
         true},
    };
    for (const Row& r : rows) {
        AlertRig rig;
        if (r.othersCanChange)
            rig.files.openToOthers.insert("/app/upozorni.sh");
        rig.configure(r.prikaz, r.webhook);
        EXPECT_EQ(rig.complaints, r.lines) << r.prikaz << " " << r.webhook;
        EXPECT_EQ(rig.alerts.active(), r.active) << r.prikaz << " " << r.webhook;
    }
}

// Scripts of the record: A attempt, L launched, F launch failed, M missing executable, X refused start, R router
// seen running, K ended by the watchdog, S stall, P pause begins, O pause over, E end; digits: seconds pass.
struct MappingCase {
    const char* what;
    const char* script;
    std::vector<std::string> events;
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.what; }

class Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, EventsBecomeTheirAlerts)
{
    AlertRig rig;
    rig.configure("", "http://127.0.0.1:9/");
    for (const char* p = GetParam().script; *p; ++p) {
        switch (*p) {
        case 'A':
            rig.record.attempt("Trovan neni spusten - pokusim se ho spustit");
            break;
        case 'L':
            rig.record.launched("Trovan spusten");
            break;
        case 'F':
            rig.record.launchFailed("Čekám na spuštění Trovan 3 s");
            break;
        case 'M':
            rig.record.missingExe("Nelze spustit Trovan - soubor nenalezen /app/trovan.exe");
            break;
        case 'X':
            rig.record.launchRefused("Nelze spustit Trovan - Permission denied");
            break;
        case 'R':
            rig.record.routerRunning();
            break;
        case 'K':
            rig.record.killed("Ukoncuji Trovan", true);
            break;
        case 'S':
            rig.record.stall("Prekrocen limit stari souboru 5");
            break;
        case 'T':
            rig.record.tickEnded(0, 5, 0, std::nullopt);
            break;
        case 'P':
            rig.record.crashLoop("Trovan stale pada", rig.clock.unixMs() + 60'000);
            break;
        case 'O':
            rig.record.crashLoopOver("Trovan bezi");
            break;
        case 'B':
            rig.record.watchdogStarted();
            break;
        case 'E':
            rig.record.watchdogEnded("UKONCENI PROGRAMU");
            break;
        default:
            rig.clock.advance((*p - '0') * 1000);
            break;
        }
    }
    EXPECT_EQ(rig.events(), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Alerts, Mapping,
    ::testing::Values(
        MappingCase{"a run that starts its router quietly", "BA2LRRE", {"watchdog_start", "watchdog_end"}},
        MappingCase{"a crash, then the recovery", "AL5A3L", {"crash", "recovered"}},
        MappingCase{
            "a stall is told at the end of its tick, before the next start", "ALSKTA2L", {"stall", "recovered"}},
        MappingCase{"a missing executable is not also a failed launch", "AMF", {"missing_exe"}},
        MappingCase{"a start that brought no router", "AF", {"launch_failed"}},
        MappingCase{"a refused start says so once", "AXF", {"launch_failed"}},
        MappingCase{"the pause between restarts begins and ends",
                    "AL1A1FP5O",
                    {"crash", "launch_failed", "crashloop", "crashloop_over"}},
        MappingCase{"the end is told once", "EE", {"watchdog_end"}}));

TEST(Alerts, TheFailedLaunchCarriesTheRefusalNotTheLastWaitLine)
{
    AlertRig rig;
    rig.configure("upozorni.sh", "");
    rig.record.attempt("Trovan neni spusten - pokusim se ho spustit");
    rig.record.launchRefused("Nelze spustit Trovan - Permission denied");
    rig.record.launchFailed("Čekám na spuštění Trovan 3 s");
    rig.alerts.finish(2s);
    const auto runs = rig.commands.taken();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].env("OVIN_LINE"), "Nelze spustit Trovan - Permission denied");
    EXPECT_EQ(runs[0].tail, "") << "only a stall, a crash and a crash loop carry the log";
}

TEST(Alerts, HeldBackAlertsAreSummedUpInTheNextOfTheirKindOnly)
{
    AlertRig rig;
    rig.configure("upozorni.sh", "", 10);
    rig.record.watchdogStarted();
    for (int i = 0; i < 4; ++i) {
        rig.record.attempt("a");
        rig.record.launchFailed("f");
        rig.clock.advance(60'000);
    }
    rig.clock.advance(6 * 60'000);  // ten minutes since the first
    rig.record.attempt("a");
    rig.record.launchFailed("f");
    rig.record.watchdogEnded("UKONCENI PROGRAMU");
    rig.alerts.finish(2s);
    std::vector<std::string> got;
    for (const auto& r : rig.commands.taken())
        got.push_back(r.env("OVIN_EVENT") + ":" + r.env("OVIN_HELD_BACK"));
    EXPECT_EQ(got,
              (std::vector<std::string>{"watchdog_start:0", "launch_failed:0", "launch_failed:3", "watchdog_end:0"}));
}

TEST(Alerts, CrashLoopTellsWhenTheNextStartComes)
{
    AlertRig rig;
    rig.configure("upozorni.sh", "");
    rig.clock.utcOffset = 120;
    rig.record.crashLoop("Trovan stale pada", rig.clock.unixMs() + 90'000);
    rig.alerts.finish(2s);
    const auto runs = rig.commands.taken();
    ASSERT_EQ(runs.size(), 1u);
    // The fake clock stands at 00:15:42.512 local; 90 s later, in the offset of now.
    EXPECT_EQ(runs[0].env("OVIN_NEXT_ATTEMPT"), "2026-12-07T00:17:12+02:00");
}

// --- delivery -----------------------------------------------------------------------------------------------------

TEST(AlertSender, AServerErrorIsTriedThreeTimesAClientErrorOnce)
{
    struct Row {
        HttpOutcome outcome;
        std::size_t tries;
        AlertFailure kind;
        const char* text;
    };
    const Row rows[] = {
        {{HttpFailure::HttpError, 500, "HTTP 500"},
         3,
         AlertFailure::HookHttpError,
         "Upozorneni webhookem selhalo - server vratil HTTP 500 (http://h:80)"},
        {{HttpFailure::HttpError, 404, "HTTP 404"},
         1,
         AlertFailure::HookHttpError,
         "Upozorneni webhookem selhalo - server vratil HTTP 404 (http://h:80)"},
        {{HttpFailure::NoAnswer, 0, "timeout"},
         3,
         AlertFailure::HookNoAnswer,
         "Upozorneni webhookem selhalo - server neodpovedel do 10 s (http://h:80)"},
        {{HttpFailure::Refused, 0, "refused"},
         3,
         AlertFailure::HookRefused,
         "Upozorneni webhookem selhalo - spojeni odmitnuto (http://h:80)"},
        {{HttpFailure::Other, 0, "SSL certificate problem"},
         3,
         AlertFailure::HookOther,
         "Upozorneni webhookem selhalo - SSL certificate problem (http://h:80)"},
    };
    for (const Row& r : rows) {
        FakeHttpClient http;
        FakeCommandRunner commands;
        http.outcome = r.outcome;
        AlertSender sender(http, commands, {10000, {0, 0}, 16});
        sender.post({"stall", false, "", "", {}, "", "http://h/", "http://h:80", "{}"});
        ASSERT_TRUE(http.waitForPosts(r.tries));
        sender.finish(2s);
        EXPECT_EQ(http.taken().size(), r.tries) << r.text;
        const auto notes = sender.takeFailures();
        ASSERT_EQ(notes.size(), 1u) << r.text;
        EXPECT_EQ(notes[0].kind, r.kind);
        EXPECT_EQ(notes[0].text, r.text);
    }
}

TEST(AlertSender, AFullQueueDropsTheOldestAndCountsIt)
{
    FakeHttpClient http;
    FakeCommandRunner commands;
    http.setHang(true);
    AlertSender sender(http, commands, {10000, {0, 0}, 2});
    sender.post({"a", false, "", "", {}, "", "http://h/", "http://h:80", "a"});
    ASSERT_TRUE(http.waitForPosts(1));
    // "a" is under way; of "b", "c", "d" the queue of two keeps the newest.
    for (const char* e : {"b", "c", "d"})
        sender.post({e, false, "", "", {}, "", "http://h/", "http://h:80", e});
    const auto notes = sender.takeFailures();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, AlertFailure::QueueFull);
    http.setHang(false);
    ASSERT_TRUE(http.waitForPosts(3));
    sender.finish(2s);
    std::string bodies;
    for (const auto& p : http.taken())
        bodies += p.body;
    EXPECT_EQ(bodies, "acd");
}

TEST(AlertSender, AHookThatHangsCannotHoldTheEndOfTheRunAndTheLastAlertIsStillTried)
{
    FakeHttpClient http;
    FakeCommandRunner commands;
    http.setHang(true);
    AlertSender sender(http, commands, {10000, {2000, 5000}, 16});
    sender.post({"stall", false, "", "", {}, "", "http://h/", "http://h:80", "stall"});
    sender.post({"crash", false, "", "", {}, "", "http://h/", "http://h:80", "crash"});
    sender.post({"watchdog_end", true, "/app/x.sh", "/app/", {}, "", "http://h/", "http://h:80", "end"});
    ASSERT_TRUE(http.waitForPosts(1));
    const auto began = std::chrono::steady_clock::now();
    sender.finish(600ms);
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_LT(took, 2s);
    const auto posts = http.taken();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].body, "end") << "the crash is given up, the end is tried";
    EXPECT_LE(posts[1].timeoutMs, 600);
    EXPECT_EQ(commands.taken().size(), 1u);
}

TEST(Alerts, DeliveryFailuresReachTheLogOncePerKindPerHour)
{
    AlertRig rig;
    rig.configure("upozorni.sh", "http://127.0.0.1:9/");
    rig.http.outcome = {HttpFailure::HttpError, 500, "HTTP 500"};
    rig.commands.fail = true;
    const auto failuresLogged = [&] {
        int n = 0;
        for (const std::string& l : rig.newLines())
            n += l.starts_with("Upozorneni ") ? 1 : 0;
        return n;
    };
    const auto alertAndTick = [&] {
        const std::size_t before = rig.http.taken().size();
        rig.record.attempt("a");
        rig.record.launchFailed("f");
        ASSERT_TRUE(rig.http.waitForPosts(before + 3));
        ASSERT_TRUE(rig.commands.waitForRuns(before / 3 + 1));
        for (int i = 0; i < 200 && !rig.alerts.sender().idle(); ++i)
            std::this_thread::sleep_for(5ms);
        rig.record.tickEnded(0, 5, 0, std::nullopt);
    };
    alertAndTick();
    EXPECT_EQ(failuresLogged(), 2) << "the hook's and the command's";
    rig.clock.advance(30 * 60'000);
    alertAndTick();
    EXPECT_EQ(failuresLogged(), 0);
    rig.clock.advance(30 * 60'000);
    alertAndTick();
    const auto lines = rig.newLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Upozorneni webhookem selhalo - server vratil HTTP 500 (http://127.0.0.1:9) (od posledni zpravy 2x)");
    EXPECT_EQ(lines[1], "Upozorneni prikazem selhalo - nelze spustit /app/upozorni.sh: Permission denied"
                        " (od posledni zpravy 2x)");
}

}  // namespace
}  // namespace ovin
