#pragma once
// A real HTTP server on 127.0.0.1 and a free port, run on its own thread for the
// length of a test. Routes are added to `http` before Start().
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace testing_support {

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;  // owns the listening thread
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Binds to the loopback address only; false when no port could be had or it never came up.
    bool Start() {
        port_ = http.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { http.listen_after_bind(); });
        for (int i = 0; i < 200 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return http.is_running();
    }
    void Stop() {
        if (thread_.joinable()) {
            http.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    httplib::Server http;

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testing_support
