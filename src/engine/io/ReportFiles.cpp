/*
 * Escapes text for HTML and runs gnuplot as a child process, turning the way it ended into a
 * result and a message.
 */
#include "engine/io/ReportFiles.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace engine {

std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool RunGnuplot(const std::string& folder, const std::string& script, std::string& error) {
    // Sends buffered output out first, so what was already printed comes ahead of anything gnuplot
    // writes to the same stream.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = "cannot start gnuplot";
        return false;
    }
    if (pid == 0) {
        // The child leaves with _exit, which skips the parent's exit handlers. 127 tells the
        // parent that gnuplot could not be started; 126 ends up as the general failure below.
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execlp("gnuplot", "gnuplot", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        error = "gnuplot is not installed (Debian package gnuplot-nox); use --no-plots to skip the plots";
        return false;
    }
    // A gnuplot killed by a signal has no exit code and counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "gnuplot failed on " + (std::filesystem::path(folder) / script).string();
        return false;
    }
    return true;
}

}  // namespace engine
