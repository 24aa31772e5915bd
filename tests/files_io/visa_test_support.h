#pragma once
// Helpers of the instrument tests: environment settings that undo themselves, child processes
// with a bounded-wait line channel, and the loopback instrument started on free ports.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace brimvale_test {

// Sets (or, with no value, removes) an environment variable; the old state returns at the end.
class scoped_env_t {
public:
    scoped_env_t(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        apply(value);
    }
    ~scoped_env_t() { apply(old_); }
    scoped_env_t(const scoped_env_t&) = delete;
    scoped_env_t& operator=(const scoped_env_t&) = delete;

private:
    void apply(const std::optional<std::string>& value)
    {
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    std::string name_;
    std::optional<std::string> old_;
};

// A child process whose standard input and output are one socket of ours; every wait is bounded.
class child_process_t {
public:
    explicit child_process_t(const std::vector<std::string>& argv)
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        channel_ = ends[0];
    }
    ~child_process_t()
    {
        kill_now();
        if (channel_ >= 0)
            ::close(channel_);
    }
    child_process_t(const child_process_t&) = delete;
    child_process_t& operator=(const child_process_t&) = delete;

    bool started() const { return pid_ > 0; }

    bool send_line(const std::string& line)
    {
        std::string text = line + "\n";
        return ::send(channel_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

    // The next line the child writes, without its line end; nothing when timeout_ms passes first.
    std::optional<std::string> read_line(int timeout_ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            std::size_t line_end = pending_.find('\n');
            if (line_end != std::string::npos) {
                std::string line = pending_.substr(0, line_end);
                pending_.erase(0, line_end + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd entry{channel_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char buffer[4096];
            ssize_t got = ::recv(channel_, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return std::nullopt;
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Ends the input and waits up to timeout_ms for the child to leave; then kills it.
    void finish(int timeout_ms)
    {
        if (pid_ <= 0)
            return;
        ::shutdown(channel_, SHUT_WR);
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill_now();
    }

    void kill_now()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
    }

    // Everything the child writes until it ends or timeout_ms passes (then it is killed).
    std::string read_all(int timeout_ms)
    {
        std::string all;
        while (auto line = read_line(timeout_ms))
            all += *line + "\n";
        all += pending_;
        pending_.clear();
        finish(0);
        return all;
    }

private:
    pid_t pid_ = -1;
    int channel_ = -1;
    int status_ = 0;
    std::string pending_;
};

inline std::string read_file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The loopback instrument on free loopback ports, controlled through its standard input.
class loopback_instrument_t {
public:
    static constexpr int k_wait_ms = 10000;

    explicit loopback_instrument_t(const std::vector<std::string>& extra_args = {})
        : process_(arguments(store_.path(), extra_args))
    {
        std::optional<std::string> ready = process_.started() ? process_.read_line(k_wait_ms) : std::nullopt;
        if (!ready)
            return;
        unsigned portmapper = 0, vxi11 = 0, socket = 0;
        if (std::sscanf(ready->c_str(), "ready portmapper=%u vxi11=%u socket=%u", &portmapper, &vxi11, &socket) == 3) {
            portmapper_port = static_cast<std::uint16_t>(portmapper);
            vxi11_port = static_cast<std::uint16_t>(vxi11);
            socket_port = static_cast<std::uint16_t>(socket);
        }
    }
    ~loopback_instrument_t() { stop(); }

    bool ready() const { return portmapper_port != 0; }

    // One control command ("identity TEXT", "silent on", "drop 1000", ...); true when acknowledged.
    bool command(const std::string& line)
    {
        return process_.send_line(line) && process_.read_line(k_wait_ms) == std::optional<std::string>("ok");
    }

    // A control command that answers with a line of its own ("stored", "timeouts").
    std::optional<std::string> ask(const std::string& line)
    {
        return process_.send_line(line) ? process_.read_line(k_wait_ms) : std::nullopt;
    }

    void stop() { process_.finish(k_wait_ms); }
    // The instrument vanishes at once.
    void kill_now() { process_.kill_now(); }

    std::string socket_resource() const
    {
        return "TCPIP0::127.0.0.1::" + std::to_string(socket_port) + "::SOCKET";
    }

    // The stored message files, oldest first.
    std::vector<std::string> stored_files() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(store_.path())) {
            if (entry.path().extension() == ".bin")
                files.push_back(entry.path().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // Waits (bounded) until count messages are stored; the raw socket ends a message at a pause.
    bool wait_for_stored(std::size_t count) const
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_wait_ms);
        while (stored_files().size() < count) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::string stored_message(std::size_t index) const { return read_file_text(stored_files().at(index)); }

    std::uint16_t portmapper_port = 0;
    std::uint16_t vxi11_port = 0;
    std::uint16_t socket_port = 0;

private:
    static std::vector<std::string> arguments(const std::string& store, const std::vector<std::string>& extra)
    {
        std::vector<std::string> args{BRIMVALE_BINARY_DIR "/tools/loopback_instrument/brimvale_loopback_instrument",
                                      "--control", "--store-dir", store};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    temp_dir_t store_;
    child_process_t process_;
};

} // namespace brimvale_test

namespace brimvale_test {

// Tests against one fresh loopback instrument, reached through the built-in VISA backend.
class visa_instrument_test_t : public ::testing::Test {
protected:
    void SetUp() override
    {
        instrument_ = std::make_unique<loopback_instrument_t>(instrument_arguments());
        ASSERT_TRUE(instrument_->ready()) << "the loopback instrument did not start";
        portmapper_ = std::make_unique<scoped_env_t>("BRIMVALE_VXI11_PORTMAPPER_PORT",
                                                     std::to_string(instrument_->portmapper_port));
    }
    void TearDown() override
    {
        portmapper_.reset();
        instrument_.reset();
    }
    virtual std::vector<std::string> instrument_arguments() const { return {"--identity", k_identity}; }

    static constexpr const char* k_identity = "Brimvale,Loopback Instrument,0001,1.0";
    scoped_env_t library_{"BRIMVALE_VISA_LIBRARY", std::string()}; // the built-in backend
    std::unique_ptr<scoped_env_t> portmapper_;
    std::unique_ptr<loopback_instrument_t> instrument_;
};

} // namespace brimvale_test

#include "visa_instrument_manager.h"

namespace brimvale_test {

// Tests of the process-wide instrument registry: every test starts and ends with an empty one
// (no LAN resources, nothing discovered, no current resource).
class visa_registry_test_t : public visa_instrument_test_t {
protected:
    void SetUp() override
    {
        visa_instrument_test_t::SetUp();
        reset_registry();
    }
    void TearDown() override
    {
        reset_registry();
        visa_instrument_test_t::TearDown();
    }
    static void reset_registry()
    {
        dsq::visa_instrument_manager_t* registry = dsq::visa_instrument_manager_t::instance();
        for (const QString& name : registry->get_lan_names())
            registry->remove_lan_resource(name);
        scoped_env_t nothing_listed("BRIMVALE_VISA_RESOURCES", std::nullopt);
        registry->refresh_resources();
        registry->connect_resource(QString()); // leaves no current resource
    }
    dsq::visa_instrument_manager_t& registry() { return *dsq::visa_instrument_manager_t::instance(); }

    static constexpr const char* k_lan_name = "TCPIP0::127.0.0.1::inst0::INSTR";
};

} // namespace brimvale_test
