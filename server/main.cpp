// quellora-server: the operator's side of the game. One command starts it:
//   quellora-server serve --data DIR [--db postgresql://...] [--port N] [--static DIR]
// and the operator's commands work on the same store: publish, rollback, versions,
// config, report.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include "QuelloraVersion.h"
#include "engine/io/Files.h"
#include "server/Database.h"
#include "server/Geo.h"
#include "server/RemoteConfig.h"
#include "server/Report.h"
#include "server/Service.h"
#include "server/Tables.h"

using namespace quellora_server;

namespace {

// A variable that is set but empty counts as not set.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// From a file (its first line) or the environment; never from the command line,
// where every user of the machine could read it.
bool loadToken(const std::string& file, std::string& token, std::string& error) {
    // A named file wins over the environment, and a file that fails is an error, not a reason to
    // fall back. With neither, the call still succeeds with an empty token, and serve() logs that
    // operator calls are off.
    token.clear();
    if (!file.empty()) {
        const auto text = engine::Files::ReadAllText(file);
        if (!text) {
            error = "cannot read the token file " + file;
            return false;
        }
        // Stopping at either character keeps a Windows line end out of the token: "abc\r\nxyz"
        // gives "abc". With no line end, find_first_of returns npos and the whole text is taken. A
        // file that begins with a line break counts as empty.
        token = text->substr(0, text->find_first_of("\r\n"));
        if (token.empty()) {
            error = "the token file " + file + " is empty";
            return false;
        }
        return true;
    }
    token = envOr("QUELLORA_SERVER_TOKEN", "");
    return true;
}

// Formats in UTC, which the versions command prints after it. The division drops the milliseconds,
// so 1500 gives 1970-01-01 00:00:01.
std::string when(long long ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
    return buf;
}

// Returns the process's exit code: 2 when the token cannot be loaded, 1 when the address cannot be
// bound, 0 once Run() has returned. `options` is a copy because the token is filled in here.
int serve(Database& db, ServiceOptions options, const std::string& tokenFile, const std::string& geoDb,
          const std::string& localCountry) {
    std::string error;
    if (!loadToken(tokenFile, options.token, error)) {
        LogLine(error);
        return 2;
    }
    GeoLookup geo(geoDb, localCountry);
    // A lookup that is not ready is only logged; the server starts all the same.
    if (!geo.Ready()) LogLine("country lookup: " + geo.Problem() + "; only local addresses are answered");
    // Signals are taken by one thread, which stops the server cleanly.
    sigset_t signals;
    // The mask has to be set before the service is made and the waiting thread is started: a new
    // thread inherits the mask of the one that creates it. A thread with these signals unblocked
    // could take one by its default action, which ends the process without Stop().
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    Service service(db, geo, options);
    if (!service.Bind(error)) {
        LogLine(error);
        return 1;
    }
    // sigwait needs the signals blocked, and takes one of them as a plain return value. Logging
    // and Stop() therefore run in an ordinary thread, free of the limits on what a signal handler
    // may call.
    std::thread([&service, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        LogLine("stopping");
        service.Stop();
    }).detach();
    const auto live = CurrentTables(db);
    LogLine("store: " + db.Describe());
    LogLine("tables: " + (live ? "version " + live->version + " live" : std::string("none published yet")));
    if (options.token.empty()) LogLine("operator calls are off (no token file, no QUELLORA_SERVER_TOKEN)");
    // Asks the service for the port, since options.port may be 0, which means any free one.
    LogLine("listening on http://" + options.host + ":" + std::to_string(service.port()));
    service.Run();
    return 0;
}

// Exit codes: 2 when the folder cannot be read, 1 when the tables are refused, 0 when the version
// is live, whether it was switched now or was live before.
int publish(Database& db, const std::string& folder) {
    std::string error;
    const auto files = ReadTablesFolder(folder, error);
    // Must stop here even if some files were read: PublishTables would take the unreadable one for
    // a file not handed in and carry over the live copy in its place.
    if (!error.empty()) {
        std::cerr << "publish: " << error << "\n";
        return 2;
    }
    const PublishResult r = PublishTables(db, files);
    // Printed before the verdict, as an accepted set can have findings too.
    std::cout << r.findings;
    if (!r.accepted) {
        std::cout << "refused: nothing was published\n";
        return 1;
    }
    for (const auto& name : r.kept) std::cout << name << ": kept from the live version\n";
    std::cout << (r.alreadyLive ? "version " + r.version + " is already live\n"
                                : "version " + r.version + " is live\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quellora-server: tables, remote config, country lookup and analytics for the game"};
    app.name("quellora-server");
    app.set_version_flag("--version", std::string("quellora-server ") + Quellora::kVersion,
                         "print the version and exit");
    // Exactly one command must be given, so a bare call is a parse error.
    app.require_subcommand(1);
    // The environment is read first and serves as the default: CLI11 writes to a bound variable
    // only when its option is given, so the command line wins.
    std::string dataFolder = envOr("QUELLORA_SERVER_DATA", "quellora-server-data");
    std::string dbUrl = envOr("QUELLORA_SERVER_DB", "");
    app.add_option("--data", dataFolder, "data folder of the SQLite store (QUELLORA_SERVER_DATA)");
    app.add_option("--db", dbUrl,
                   "PostgreSQL URL, instead of SQLite (QUELLORA_SERVER_DB; keep a password in ~/.pgpass, not here)");

    ServiceOptions options;
    std::string tokenFile, geoDb, localCountry = "US";
    auto* serveCmd = app.add_subcommand("serve", "answer the game and the operator over HTTP");
    serveCmd->add_option("--listen", options.host, "address to listen on")->capture_default_str();
    serveCmd->add_option("--port", options.port, "port (0: any free one)")->capture_default_str();
    serveCmd->add_option("--static", options.staticFolder, "folder served at / (the browser build)");
    serveCmd->add_option("--token-file", tokenFile, "file holding the operator's token (else QUELLORA_SERVER_TOKEN)");
    serveCmd->add_option("--geo-db", geoDb, "libloc location database (default: the system's)");
    serveCmd->add_option("--local-country", localCountry, "country code answered for loopback and private addresses")
        ->capture_default_str();
    serveCmd->add_option("--max-body", options.maxBodyBytes, "largest request body, bytes")->capture_default_str();
    serveCmd->add_option("--max-events", options.maxEvents, "most events in one batch")->capture_default_str();
    serveCmd->add_flag("--access-log", options.accessLog, "log every request (method, path, status)");

    std::string folder;
    auto* publishCmd = app.add_subcommand("publish", "check a folder's tables and make them the live version");
    publishCmd
        ->add_option("folder", folder, "folder holding stage_data.csv, virus_data.csv, gameplay_testing_config.json")
        ->required();
    auto* rollbackCmd = app.add_subcommand("rollback", "make the version before the live one live again");
    auto* versionsCmd = app.add_subcommand("versions", "list the published versions, newest first");

    auto* configCmd = app.add_subcommand("config", "show or set the remote config");
    std::string configFile;
    auto* configSet = configCmd->add_subcommand("set", "set it from a JSON file");
    configSet->add_option("file", configFile)->required();
    auto* configShow = configCmd->add_subcommand("show", "print it");
    // "config" alone is refused as well, so the code below tests configSet and configShow and
    // never configCmd.
    configCmd->require_subcommand(1);

    std::string outFolder;
    bool noPlots = false;
    auto* reportCmd = app.add_subcommand("report", "write the players' report (HTML and plots)");
    reportCmd->add_option("--out", outFolder, "report folder")->required();
    reportCmd->add_flag("--no-plots", noPlots, "leave the plots out (no gnuplot)");

    // The macro returns from main on a parse error, and also for --help and --version, so none of
    // these opens the store.
    CLI11_PARSE(app, argc, argv);

    std::unique_ptr<Database> db;
    try {
        // Opening has its own try so that a store that cannot be opened exits with 2, while a
        // database error during a command exits with 1.
        db = Database::Open(dataFolder, dbUrl);
    } catch (const DbError& e) {
        std::cerr << "quellora-server: " << e.what() << "\n";
        return 2;
    }
    try {
        // A subcommand converts to true when it was on the command line.
        if (*serveCmd) return serve(*db, options, tokenFile, geoDb, localCountry);
        if (*publishCmd) return publish(*db, folder);
        if (*rollbackCmd) {
            const RollbackResult r = RollbackTables(*db);
            std::cout << r.message << "\n";
            // The message is printed in both cases; only the exit code tells a script that nothing
            // was rolled back.
            return r.done ? 0 : 1;
        }
        if (*versionsCmd) {
            for (const auto& r : ListReleases(*db)) {
                std::cout << r.version << "  " << when(r.releasedMs) << " UTC";
                for (const auto& f : r.files) std::cout << "  " << f;
                std::cout << (r.rolledBack ? "  (rolled back)" : "") << "\n";
            }
            return 0;
        }
        if (*configShow) {
            std::cout << LoadConfig(*db) << "\n";
            return 0;
        }
        if (*configSet) {
            const auto text = engine::Files::ReadAllText(configFile);
            if (!text) {
                std::cerr << "config: cannot read " << configFile << "\n";
                return 2;
            }
            // SaveConfig returns the reason for a refusal, and an empty string when the config was
            // saved.
            if (const std::string why = SaveConfig(*db, *text); !why.empty()) {
                std::cerr << "config refused: " << why << "\n";
                return 1;
            }
            std::cout << "remote config set\n";
            return 0;
        }
        if (*reportCmd) {
            const ReportFigures figures = ComputeReport(*db);
            std::string error;
            // The flag is negative and the parameter positive, hence the negation.
            if (!WriteReport(figures, outFolder, !noPlots, error)) {
                std::cerr << "report: " << error << "\n";
                return 1;
            }
            std::cout << "report written to " << outFolder << "/index.html (" << figures.events << " funnel events)\n";
            return 0;
        }
    } catch (const DbError& e) {
        std::cerr << "quellora-server: " << e.what() << "\n";
        return 1;
    }
    // Not reached after a successful parse, since every command above returns its own code.
    return 0;
}
