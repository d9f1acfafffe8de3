#pragma once
// A PostgreSQL server of the test's own: a cluster made by initdb in a temporary
// folder, started with pg_ctl on a free 127.0.0.1 port, stopped and removed at the end.
// As root the server runs as the "postgres" user, which PostgreSQL insists on.
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

class TempPostgres {
public:
    TempPostgres() = default;
    ~TempPostgres() { Stop(); }
    TempPostgres(const TempPostgres&) = delete;  // owns the running cluster
    TempPostgres& operator=(const TempPostgres&) = delete;

    // The folder of initdb and pg_ctl; empty when PostgreSQL is not installed.
    static std::string BinDir() {
        namespace fs = std::filesystem;
        std::string best;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
            const auto bin = e.path() / "bin";
            if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && bin.string() > best) best = bin.string();
        }
        return best;
    }

    // False with `error` set when the server could not be started. `durable` false turns
    // fsync off, for tests that do not measure.
    bool Start(std::string& error, bool durable = false) {
        bin_ = BinDir();
        if (bin_.empty()) {
            error = "PostgreSQL is not installed (Debian package postgresql)";
            return false;
        }
        char pattern[] = "/tmp/quellora-pg-XXXXXX";
        if (!::mkdtemp(pattern)) {
            error = "cannot make a folder for the cluster";
            return false;
        }
        dir_ = pattern;
        std::string asUser;
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw) {
                error = "running as root and there is no postgres user to run the server as";
                return false;
            }
            if (::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
                error = "cannot hand the cluster folder to the postgres user";
                return false;
            }
            asUser = "runuser -u postgres -- ";
        }
        const std::string data = dir_ + "/data";
        if (!run(asUser + bin_ + "/initdb -D " + data + " -A trust -U quellora -E UTF8 --no-sync >" + dir_ +
                 "/initdb.log 2>&1")) {
            error = "initdb failed (see " + dir_ + "/initdb.log)";
            return false;
        }
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = freePort();
            const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " + dir_ +
                                        (durable ? "" : " -c fsync=off -c synchronous_commit=off");
            if (run(asUser + bin_ + "/pg_ctl -D " + data + " -l " + dir_ + "/server.log -w -t 60 -o '" + options +
                    "' start >/dev/null 2>&1")) {
                started_ = true;
                asUser_ = asUser;
                return true;
            }
        }
        error = "pg_ctl could not start the server (see " + dir_ + "/server.log)";
        return false;
    }

    void Stop() {
        if (started_) run(asUser_ + bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate stop >/dev/null 2>&1");
        started_ = false;
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
            dir_.clear();
        }
    }

    std::string url() const { return "postgresql://quellora@127.0.0.1:" + std::to_string(port_) + "/postgres"; }

private:
    static bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

    static int freePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

    std::string bin_, dir_, asUser_;
    int port_ = 0;
    bool started_ = false;
};

}  // namespace testing_support
