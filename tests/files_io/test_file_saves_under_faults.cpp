// Saving ".ARB", ".state" and ".project" files when the disk is full or the target is no file:
// the save fails, says where and why, and the earlier file stays byte for byte.
#include "arb_file_writer.h"
#include "atomic_file_save.h"
#include "state_file_test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

using namespace state_test;
using dsq::protocol_state_file_t;

namespace {

// While set, fsync fails with this errno (as it does when the device reports a write error late).
int g_fsync_error = 0;

} // namespace

// Interposes the C library's fsync for this test program, whose savers are linked in statically.
extern "C" int fsync(int fd)
{
    // While g_fsync_error is 0, the call goes on to the next fsync in lookup order. Otherwise it
    // fails with that errno, so the saver's report shows its text, for example EIO as
    // "Input/output error".
    if (g_fsync_error != 0) {
        errno = g_fsync_error;
        return -1;
    }
    using fsync_t = int (*)(int);
    // The real fsync is looked up once, on the first call that is not made to fail, and kept in a
    // function-local static.
    static const fsync_t real = reinterpret_cast<fsync_t>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace {

// The three savers under test: the ARB writer, and the protocol state file saved with one entry or
// as a project.
enum class writer_t { arb, state, project };

const char* suffix(writer_t writer)
{
    return writer == writer_t::arb ? ".ARB" : writer == writer_t::state ? ".state" : ".project";
}

// Hexadecimal noise: it deflates to about half, so archives are as large as wanted.
std::string noise_text(std::size_t bytes, std::uint32_t seed)
{
    std::string text(bytes, '0');
    for (char& c : text) {
        // A linear congruential step. The top four bits of each new seed pick the hex digit, so
        // equal seeds give equal text.
        seed = seed * 1664525u + 1013904223u;
        c = "0123456789abcdef"[seed >> 28];
    }
    return text;
}

// Saves about `bytes` bytes of content with the writer; seed makes each content differ.
bool save_with(writer_t writer, const std::string& path, std::size_t bytes, std::uint32_t seed)
{
    if (writer == writer_t::arb) {
        // One sample is made per four requested bytes, so 300 * 1024 bytes gives 76800 samples.
        // The seed enters the sin and cos arguments, so saves with different seeds differ.
        dsq::lib_iq_data_arr_t iq(bytes / 4);
        for (std::size_t n = 0; n < iq.size(); ++n)
            iq[n] = {std::sin(0.001 * double(n * seed)), std::cos(0.002 * double(n + seed))};
        return dsq::save_arb_file(dsq::get_arb_file_header("x", 8) + "SampleRate,1000000,RMS,1,IQData,", iq, path);
    }
    test_cfg_t first(8);
    test_cfg_t second(9);
    // The name carries the bulk of the content: twice the requested bytes of noise text, so 64
    // bytes gives noise_text(128, seed).
    first.name = noise_text(bytes * 2, seed);
    second.name = "second";
    protocol_state_file_t record;
    record.file_name = path;
    record.cfg_list = {&first};
    if (writer == writer_t::project) {
        // A project record lists a null first entry before the two configurations and sets the
        // current tab to the last one.
        record.cfg_list = {nullptr, &first, &second};
        record.current_tab_index = 2;
    }
    return record.save_state_file();
}

// The message a failed save prints once the temporary file existed.
std::string write_failure(writer_t writer, const std::string& path, const std::string& reason)
{
    // The ARB writer and the state writers word a write failure differently. The reason is the
    // system's text for the errno.
    if (writer == writer_t::arb)
        return "arb_file_writer::save_arb_file Report: The file could not be written completely: " + path + ": " +
               reason + "\n";
    return "could not write the file :" + path + ": " + reason + "\n";
}

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    // Used to show that a failed save left no temporary file beside the target.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(FileSavesUnderFaults, FullDiskKeepsTheEarlierFile)
{
    // RLIMIT_FSIZE of 0, 1 KiB and 64 KiB: the first write, an early one and a late one fail.
    for (const writer_t writer : {writer_t::arb, writer_t::state, writer_t::project}) {
        for (const std::uint64_t limit : {std::uint64_t(0), std::uint64_t(1024), std::uint64_t(65536)}) {
            SCOPED_TRACE(std::string(suffix(writer)) + " with room for " + std::to_string(limit) + " bytes");
            brimvale_test::temp_dir_t folder;
            const std::string path = folder.file(std::string("work") + suffix(writer));
            // A first save of 300 KiB succeeds with no limit. More than 150 KiB must reach the
            // disk, so that every later limit cuts into the write.
            ASSERT_TRUE(save_with(writer, path, 300 * 1024, 1));
            const QByteArray before = read_file(path);
            ASSERT_GT(before.size(), 150 * 1024);

            const brimvale_test::child_outcome_t saved =
                brimvale_test::run_with_file_size_limit(limit, [&] { return save_with(writer, path, 300 * 1024, 2); });
            ASSERT_TRUE(saved.exited);
            EXPECT_FALSE(saved.result);
            EXPECT_EQ(saved.output, write_failure(writer, path, "File too large"));
            // The earlier file is unchanged byte for byte, and the next check shows it is the only
            // name in the folder.
            EXPECT_EQ(read_file(path), before);
            EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{std::string("work") + suffix(writer)});
        }
    }
}

TEST(FileSavesUnderFaults, FullTmpfsKeepsTheEarlierFile)
{
    brimvale_test::temp_dir_t folder;
    const std::string mount_point = folder.file("small");
    std::filesystem::create_directory(mount_point);
    // Mounting needs privileges; without them the test is skipped, not failed.
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    struct unmount_t {
        std::string at;
        // MNT_DETACH unmounts even if something inside is still open. The destructor runs on every
        // exit from the test, including after a failed assertion.
        ~unmount_t() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mount_point};
    for (const writer_t writer : {writer_t::arb, writer_t::state, writer_t::project}) {
        SCOPED_TRACE(suffix(writer));
        const std::string path = mount_point + "/work" + suffix(writer);
        // The first save of 100 KiB fits in the 256k mount. The second save, twice that size, must
        // run out of room while the earlier file still takes up its space.
        ASSERT_TRUE(save_with(writer, path, 100 * 1024, 1));
        const QByteArray before = read_file(path);
        bool ok = true;
        std::string err;
        const std::string out = brimvale_test::capture_stdout(
            [&] { err = capture_stderr([&] { ok = save_with(writer, path, 200 * 1024, 2); }); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out + err, write_failure(writer, path, "No space left on device"));
        EXPECT_EQ(read_file(path), before);
        EXPECT_EQ(names_in(mount_point), std::vector<std::string>{std::string("work") + suffix(writer)});
        // Removing the file frees the mount for the next writer.
        std::filesystem::remove(path);
    }
}

TEST(FileSavesUnderFaults, TargetsThatAreNoRegularFileAreLeftAlone)
{
    brimvale_test::temp_dir_t folder;
    const std::string fifo = folder.file("pipe");
    // A named pipe, a folder, a character device and a path under a missing folder are targets
    // that no save may open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.file("sub"));
    const struct {
        const char* what;
        std::string path;
        std::string reason;
        bool opened;
    } cases[] = {
        {"named pipe", fifo, "not a regular file", false},
        {"folder", folder.file("sub"), "not a regular file", false},
        {"character device", "/dev/null", "not a regular file", false},
        {"missing folder", folder.file("none/x"), "No such file or directory", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dsq::file_save_error_t error;
        // Called directly, the atomic saver reports the reason and that nothing was opened. The
        // writers then print their own open-failure line with the same reason.
        EXPECT_FALSE(dsq::save_file_atomically(c.path, "abc", 3, error));
        EXPECT_EQ(error.reason, c.reason);
        EXPECT_EQ(error.opened, c.opened);
        for (const writer_t writer : {writer_t::arb, writer_t::state}) {
            bool ok = true;
            std::string err;
            const std::string out =
                brimvale_test::capture_stdout([&] { err = capture_stderr([&] { ok = save_with(writer, c.path, 64, 3); }); });
            EXPECT_FALSE(ok);
            const std::string expected = writer == writer_t::arb ? "error can't open the file " + c.path + ": " + c.reason
                                                                 : "could not open the file :" + c.path + ": " + c.reason;
            EXPECT_EQ(out + err, expected + "\n");
        }
    }
    struct stat info {};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    // The pipe and /dev/null keep their kinds after the failed saves, and the folder target stays
    // empty.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(names_in(folder.file("sub")), std::vector<std::string>{});
}

TEST(FileSavesUnderFaults, LinksStayLinksAndModesStay)
{
    brimvale_test::temp_dir_t folder;
    const std::string real = folder.file("real.state");
    const std::string link = folder.file("link.state");
    ASSERT_TRUE(save_with(writer_t::state, real, 64, 1));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    std::filesystem::create_symlink(real, link);
    // Saving through the link writes to the file it points at. The link remains a link, both paths
    // read the same bytes, and the mode set on the real file stays 0640.
    ASSERT_TRUE(save_with(writer_t::state, link, 64, 2));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_file(link), read_file(real));
    protocol_state_file_t record;
    record.file_name = link;
    ASSERT_TRUE(recall(record).ok);
    ASSERT_EQ(record.cfg_list.size(), 1u);
    // 64 bytes with seed 2 makes the name noise_text(128, 2), so the recalled entry comes from the
    // second save.
    EXPECT_EQ(as_test_cfg(record.cfg_list[0])->name, noise_text(128, 2));
    // The recalled configuration entries are released through the record.
    record.clear_cfg_list();
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Data that the device could not take shows up only at the sync: the save fails there, the
// temporary file goes, and the earlier file stays byte for byte.
TEST(FileSavesUnderFaults, FailedSyncKeepsTheEarlierFile)
{
    for (const writer_t writer : {writer_t::arb, writer_t::state, writer_t::project}) {
        SCOPED_TRACE(suffix(writer));
        brimvale_test::temp_dir_t folder;
        const std::string path = folder.file(std::string("work") + suffix(writer));
        ASSERT_TRUE(save_with(writer, path, 4096, 1));
        const QByteArray before = read_file(path);
        bool saved = true;
        std::string out;
        // The fault is switched on only around this save and off right after it, so the first save
        // and every later fsync in the program reach the real call.
        g_fsync_error = EIO;
        const std::string err = capture_stderr([&] {
            out = brimvale_test::capture_stdout([&] { saved = save_with(writer, path, 4096, 2); });
        });
        g_fsync_error = 0;
        const std::string printed = out + err;
        EXPECT_FALSE(saved);
        // The saver reports the failed sync as a write failure with the EIO text.
        EXPECT_EQ(printed, write_failure(writer, path, "Input/output error"));
        EXPECT_EQ(read_file(path), before);
        EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{std::string("work") + suffix(writer)});
    }
}

// Content written as it is made: the pieces arrive whole and in order; a maker that gives up
// half way leaves the earlier file and no temporary file, and says why.
TEST(FileSavesUnderFaults, ContentMadeWhileWritingIsWholeOrNothing)
{
    brimvale_test::temp_dir_t folder;
    const std::string path = folder.file("made.bin");
    const auto maker = [](bool give_up) {
        // Writes four pieces, 'a' to 'd', each 70000 plus the character's code bytes long, and
        // stops at the first piece the writer refuses. With give_up set it returns false right
        // after the 'b' piece is written.
        return [give_up](const dsq::file_piece_writer_t& write) {
            std::string piece;
            for (char c = 'a'; c < 'e'; ++c) {
                piece.assign(70000 + std::size_t(c), c);
                if (!write(piece.data(), piece.size()))
                    return false;
                if (give_up && c == 'b')
                    return false;
            }
            return true;
        };
    };
    dsq::file_save_error_t error;
    ASSERT_TRUE(dsq::save_file_atomically(path, maker(false), error));
    const QByteArray before = read_file(path);
    // 4 * 70000 + 97 + 98 + 99 + 100 = 280394 bytes.
    ASSERT_EQ(before.size(), 4 * 70000 + 'a' + 'b' + 'c' + 'd');
    EXPECT_EQ(before.count('c'), 70000 + 'c');
    // Index 70097 is just past the 'a' piece, so a 'b' there shows that the pieces arrived in
    // order.
    EXPECT_EQ(before.at(70000 + 'a'), 'b');

    EXPECT_FALSE(dsq::save_file_atomically(path, maker(true), error));
    // The temporary file had been opened before the maker gave up, and the reason given is the
    // ENOMEM text.
    EXPECT_TRUE(error.opened);
    EXPECT_EQ(error.reason, std::strerror(ENOMEM));
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"made.bin"});
}
