// Starts a program and watches it from outside, as a user's desktop would: the time from process
// start until the X server maps its first window, the CPU it used until then, its resident memory
// a while later and the CPU it uses after the window came. The program's own process tree counts
// (helper processes it starts included).
//
// Usage: orbel-launch-watch [--rss-after S] [--busy S] [--idle S] [--timeout S] -- program [args...]
// Prints one line: map_ms=… cpu_before_map_ms=… rss_kib=… busy_cpu_pct=… idle_cpu_pct=…
// (busy: the first S seconds after the map, default 10; idle: the S seconds after that, default 5;
// memory is read S seconds after the map, default 5). Exits non-zero when no window was mapped.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct ProcStat {
    pid_t parent = 0;
    long long cpuTicks = 0; // user + system, its own and its ended children's that it waited for
};

bool readStat(pid_t pid, ProcStat &out)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(file, text))
        return false;
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> f;
    for (std::string field; fields >> field;)
        f.push_back(field);
    if (f.size() < 15)
        return false;
    out.parent = pid_t(std::stol(f[1]));          // field 4
    // Fields 14 and 15, and 16 and 17: a helper the program ran and waited for (the renderer's
    // probe) counts as the program's time once it has ended.
    out.cpuTicks = std::stoll(f[11]) + std::stoll(f[12]) + std::stoll(f[13]) + std::stoll(f[14]);
    return true;
}

long long residentKib(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    }
    return 0;
}

// The process and all its descendants that are alive now.
std::vector<pid_t> tree(pid_t root)
{
    std::map<pid_t, pid_t> parents;
    if (DIR *proc = opendir("/proc")) {
        while (dirent *entry = readdir(proc)) {
            const pid_t pid = pid_t(std::atoi(entry->d_name));
            ProcStat stat;
            if (pid > 0 && readStat(pid, stat))
                parents[pid] = stat.parent;
        }
        closedir(proc);
    }
    std::vector<pid_t> found{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[pid, parent] : parents) {
            if (std::find(found.begin(), found.end(), parent) != found.end()
                && std::find(found.begin(), found.end(), pid) == found.end()) {
                found.push_back(pid);
                grew = true;
            }
        }
    }
    return found;
}

double cpuMs(pid_t root)
{
    long long ticks = 0;
    for (pid_t pid : tree(root)) {
        ProcStat stat;
        if (readStat(pid, stat))
            ticks += stat.cpuTicks;
    }
    return double(ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

long long treeResidentKib(pid_t root)
{
    long long kib = 0;
    for (pid_t pid : tree(root))
        kib += residentKib(pid);
    return kib;
}

bool isFrom(xcb_connection_t *x, xcb_window_t window, xcb_atom_t pidAtom, const std::vector<pid_t> &pids)
{
    auto cookie = xcb_get_property(x, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(x, cookie, nullptr);
    bool matches = false;
    if (reply && xcb_get_property_value_length(reply) == 4) {
        const pid_t pid = pid_t(*static_cast<uint32_t *>(xcb_get_property_value(reply)));
        matches = std::find(pids.begin(), pids.end(), pid) != pids.end();
    }
    free(reply);
    return matches;
}

void sleepUntil(Clock::time_point start, double seconds)
{
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

} // namespace

int main(int argc, char *argv[])
{
    double rssAfter = 5, busy = 10, idle = 5, timeout = 60;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--")
            break;
        if (first + 1 >= argc)
            break;
        const double value = std::atof(argv[++first]);
        if (arg == "--rss-after")
            rssAfter = value;
        else if (arg == "--busy")
            busy = value;
        else if (arg == "--idle")
            idle = value;
        else if (arg == "--timeout")
            timeout = value;
    }
    if (first >= argc - 1) {
        std::fprintf(stderr, "usage: %s [--rss-after S] [--busy S] [--idle S] [--timeout S] -- program [args...]\n", argv[0]);
        return 2;
    }

    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    auto atomCookie = xcb_intern_atom(x, 0, 11, "_NET_WM_PID");
    xcb_intern_atom_reply_t *atomReply = xcb_intern_atom_reply(x, atomCookie, nullptr);
    const xcb_atom_t pidAtom = atomReply ? atomReply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(atomReply);
    xcb_flush(x);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first + 1], argv + first + 1);
        std::perror("exec");
        _exit(127);
    }

    // Wait for the first top-level window of the program's process tree to be mapped.
    double mapped = -1;
    double cpuBeforeMap = 0;
    pollfd pfd{xcb_get_file_descriptor(x), POLLIN, 0};
    while (mapped < 0 && secondsSince(start) < timeout) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "the program ended before it showed a window\n");
            return 1;
        }
        poll(&pfd, 1, 50);
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && mapped < 0) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (!map->override_redirect && isFrom(x, map->window, pidAtom, tree(child))) {
                    mapped = secondsSince(start);
                    cpuBeforeMap = cpuMs(child);
                }
            }
            free(event);
        }
    }
    if (mapped < 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::fprintf(stderr, "no window was mapped within %g s\n", timeout);
        return 1;
    }

    const Clock::time_point mapTime = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mapped));
    long long rss = 0;
    double busyEnd = 0, idleEnd = 0;
    // The three readings, in time order.
    std::vector<std::pair<double, int>> readings{{rssAfter, 0}, {busy, 1}, {busy + idle, 2}};
    std::sort(readings.begin(), readings.end());
    for (const auto &[at, which] : readings) {
        sleepUntil(mapTime, at);
        if (which == 0)
            rss = treeResidentKib(child);
        else if (which == 1)
            busyEnd = cpuMs(child);
        else
            idleEnd = cpuMs(child);
    }

    kill(child, SIGTERM);
    for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) != child; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    xcb_disconnect(x);

    std::printf("map_ms=%.0f cpu_before_map_ms=%.0f rss_kib=%lld busy_cpu_pct=%.2f idle_cpu_pct=%.2f\n",
                mapped * 1000, cpuBeforeMap, rss, (busyEnd - cpuBeforeMap) / (busy * 10.0),
                (idleEnd - busyEnd) / (idle * 10.0));
    return 0;
}
