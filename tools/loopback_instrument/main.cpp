// brimvale_loopback_instrument: a network instrument on loopback for tests and for trying
// Brimvale without hardware. Run with --help for the options.
#include "loopback_instrument.h"
#include "loopback_socket_server.h"
#include "loopback_vxi11_server.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

using namespace brimvale_tools;

namespace {

// Only the signal handler writes this and only the main loop's condition reads it; volatile
// sig_atomic_t is the type a handler may store to.
volatile std::sig_atomic_t stop_requested = 0;

void on_stop_signal(int)
{
    stop_requested = 1;
}

const char* const k_usage =
    "usage: brimvale_loopback_instrument [options]\n"
    "  --bind ADDRESS          listen address (default 127.0.0.1)\n"
    "  --portmapper-port PORT  portmapper port (default 0: a free one; 111 needs root)\n"
    "  --vxi11-port PORT       VXI-11 core channel port (default 0: a free one)\n"
    "  --socket-port PORT      raw SCPI socket port (default 0: a free one)\n"
    "  --identity TEXT         the answer to \"*IDN?\" (an empty TEXT answers an empty line)\n"
    "  --store-dir DIR         store every \"IQDA \" message as DIR/iqda_NNNN.bin\n"
    "  --max-recv-size BYTES   largest VXI-11 write piece accepted (default 1048576)\n"
    "  --drop-after BYTES      drop the link once an \"IQDA \" message passes BYTES\n"
    "  --answer-delay MS       answer the last piece of an \"IQDA \" message (VXI-11 device_write\n"
    "                          with END) MS milliseconds after storing it, as a slow instrument\n"
    "                          does; the program sleeps meanwhile and serves no other client\n"
    "  --silent                receive everything, answer nothing\n"
    "  --control               read commands from standard input, one per line, each answered\n"
    "                          with \"ok\" on standard output; the end of the input ends the\n"
    "                          program. Commands: identity TEXT | silent on|off |\n"
    "                          drop BYTES|off | delay MS | stored (answers \"stored N\") |\n"
    "                          timeouts (answers \"timeouts W L\": the VXI-11 I/O timeouts of\n"
    "                          the last \"IQDA \" message's end and of the last write) | quit\n"
    "Prints \"ready portmapper=P vxi11=P socket=P\" once it listens. Brimvale finds the\n"
    "portmapper through BRIMVALE_VXI11_PORTMAPPER_PORT.\n";

// An hour: longer delays are surely typing mistakes.
constexpr unsigned long k_max_answer_delay_ms = 3600ul * 1000;

// These options set up the servers. Options that change the instrument are written straight into
// it by parse_options.
struct options_t {
    std::string bind = "127.0.0.1";
    unsigned long portmapper_port = 0, vxi11_port = 0, socket_port = 0;
    unsigned long max_recv_size = 1024 * 1024;
    bool control = false;
};

// The parse is base 10 over the whole string: empty text, trailing characters or a value above
// limit fail. For example, "65536" with a limit of 65535 fails, and so does "80x".
bool parse_number(const char* text, unsigned long limit, unsigned long& value)
{
    char* end = nullptr;
    value = std::strtoul(text, &end, 10);
    return *text && *end == '\0' && value <= limit;
}

bool parse_options(int argc, char** argv, options_t& options, loopback_instrument_t& instrument)
{
    // --silent and --control take no value. Every other name consumes the next argument, and such
    // a name in last place fails.
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--silent") {
            instrument.silent = true;
            continue;
        }
        if (name == "--control") {
            options.control = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        unsigned long number = 0;
        bool ok = true;
        if (name == "--bind")
            options.bind = value;
        else if (name == "--identity")
            instrument.identity = value;
        else if (name == "--store-dir")
            instrument.store_dir = value;
        else if (name == "--portmapper-port")
            ok = parse_number(value, 65535, options.portmapper_port);
        else if (name == "--vxi11-port")
            ok = parse_number(value, 65535, options.vxi11_port);
        else if (name == "--socket-port")
            ok = parse_number(value, 65535, options.socket_port);
        else if (name == "--max-recv-size")
            ok = parse_number(value, 1ul << 30, options.max_recv_size);
        else if (name == "--answer-delay")
            ok = parse_number(value, k_max_answer_delay_ms, number),
            instrument.answer_delay_ms = static_cast<unsigned>(number);
        else if (name == "--drop-after")
            ok = parse_number(value, ~0ul, number), instrument.drop_after = number;
        else
            return false;
        // Any bad value rejects the whole command line; main then prints the usage and exits with
        // 2 before anything listens.
        if (!ok)
            return false;
    }
    return true;
}

// One control command; false for "quit".
bool run_command(const std::string& line, loopback_instrument_t& instrument)
{
    // The first space splits word from argument: "delay 250" gives "delay" and "250", while
    // "stored" with no space gives "stored" and an empty argument.
    std::string word = line.substr(0, line.find(' '));
    std::string argument = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
    unsigned long number = 0;
    if (word == "quit")
        return false;
    if (word == "identity") {
        instrument.identity = argument;
    } else if (word == "silent" && (argument == "on" || argument == "off")) {
        instrument.silent = argument == "on";
    } else if (word == "drop" && (argument == "off" || parse_number(argument.c_str(), ~0ul, number))) {
        instrument.drop_after = number;
    } else if (word == "delay" && parse_number(argument.c_str(), k_max_answer_delay_ms, number)) {
        instrument.answer_delay_ms = static_cast<unsigned>(number);
    } else if (word == "stored") {
        // stored and timeouts reply with their values instead of "ok".
        std::cout << "stored " << instrument.stored_count() << std::endl;
        return true;
    } else if (word == "timeouts") {
        std::cout << "timeouts " << instrument.waveform_io_timeout_ms << ' ' << instrument.last_io_timeout_ms
                  << std::endl;
        return true;
    } else {
        // Known words with a bad argument also land here, for example "silent maybe" or "delay x".
        std::cout << "error unknown command" << std::endl;
        return true;
    }
    std::cout << "ok" << std::endl;
    return true;
}

// Reads what standard input has; false when it ended or asked to quit.
bool read_control(std::string& pending, loopback_instrument_t& instrument)
{
    char buffer[4096];
    // This is called only after poll marked standard input, so the read returns without waiting; 0
    // at the end of input ends the program.
    ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
    if (got <= 0)
        return false;
    pending.append(buffer, static_cast<std::size_t>(got));
    // One read may carry several commands, or only part of one; the unfinished remainder stays in
    // pending for the next call.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        // A trailing carriage return is removed, so CRLF input works.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!run_command(line, instrument))
            return false;
    }
    return true;
}

void install_signal_handlers()
{
    // A signal that arrives during poll makes it fail with EINTR; the loop then re-tests
    // stop_requested.
    struct sigaction stop{};
    stop.sa_handler = on_stop_signal;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN); // a client that went away must not end the instrument
}

} // namespace

int main(int argc, char** argv)
{
    loopback_instrument_t instrument;
    options_t options;
    if (!parse_options(argc, argv, options, instrument)) {
        std::cerr << k_usage;
        return 2;
    }
    install_signal_handlers();
    // The casts cannot truncate: parse_options limited the ports to 65535 and max_recv_size to
    // 1<<30.
    loopback_vxi11_server_t vxi11(instrument, options.bind, static_cast<std::uint16_t>(options.portmapper_port),
                                  static_cast<std::uint16_t>(options.vxi11_port),
                                  static_cast<std::uint32_t>(options.max_recv_size));
    loopback_socket_server_t raw(instrument, options.bind, static_cast<std::uint16_t>(options.socket_port));
    if (!vxi11.ok() || !raw.ok()) {
        std::cerr << "brimvale_loopback_instrument: cannot listen on " << options.bind << ": "
                  << std::strerror(errno) << std::endl;
        return 1;
    }
    // The ready line reports the ports actually bound, which differ from the options when 0 asked
    // for free ones; endl flushes it so a reader of the pipe sees it at once.
    std::cout << "ready portmapper=" << vxi11.portmapper_port() << " vxi11=" << vxi11.core_port()
              << " socket=" << raw.port() << std::endl;

    std::string control_pending;
    while (!stop_requested) {
        // The RPC table is fetched again each round because accepted VXI-11 connections add
        // descriptors.
        std::vector<pollfd> rpc = loopback_vxi11_server_t::poll_entries();
        std::vector<pollfd> sockets = raw.poll_entries();
        std::vector<pollfd> all(rpc);
        all.insert(all.end(), sockets.begin(), sockets.end());
        // Standard input goes last, so all.back() finds it after poll.
        if (options.control)
            all.push_back({STDIN_FILENO, POLLIN, 0});
        // Only the raw socket sets the timeout: -1 blocks until a descriptor is ready, unless a
        // raw connection is waiting out a pause.
        if (::poll(all.data(), all.size(), raw.next_wait_ms()) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // poll wrote revents into the combined array, and these copies hand each server its own
        // slice in the order it built, which both serve functions rely on.
        std::copy(all.begin(), all.begin() + rpc.size(), rpc.begin());
        std::copy(all.begin() + rpc.size(), all.begin() + rpc.size() + sockets.size(), sockets.begin());
        loopback_vxi11_server_t::serve(rpc);
        raw.serve(sockets);
        // Control input is handled after both servers have served this round; the end of standard
        // input or "quit" leaves the loop.
        if (options.control && all.back().revents != 0 && !read_control(control_pending, instrument))
            break;
    }
    return 0;
}
