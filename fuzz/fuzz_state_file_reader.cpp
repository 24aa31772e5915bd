// Feeds arbitrary bytes to the ".state"/".project" reader, through to the configurations' own
// section readers (the real protocol factory). The first byte picks what the rest is: even, a whole
// archive; odd, the XML document, which is packed with a correct check text first so the fuzzer
// reaches the document and section readers without forging digests. A toolkit section names
// source files: every path opens one of two files held in memory (a MAT-5 file for paths ending
// in ".mat", a text file otherwise), so the target never touches the file system.
#include "protocol_factory.h"

#include "files_io/protocol_state_file.h"
#include "files_io/regular_file_reader.h"
#include "fuzz_quiet.h"

#include <QtCore/QBuffer>
#include <QtGui/private/qzipwriter_p.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

QByteArray pack_document(const std::string& document)
{
    const std::string check = dsq::protocol_state_file_t::build_check_text(document);
    QByteArray archive;
    QBuffer device(&archive);
    device.open(QIODevice::WriteOnly);
    QZipWriter writer(&device);
    writer.addFile(QString::fromLatin1(dsq::protocol_state_file_t::k_document_entry),
                   QByteArray(document.data(), int(document.size())));
    writer.addFile(QString::fromLatin1(dsq::protocol_state_file_t::k_check_entry),
                   QByteArray(check.data(), int(check.size())));
    writer.close();
    return archive;
}

void put_u32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

// A MAT-5 file with two real 1x4 double rows, "i" and "q".
std::string stub_mat_file()
{
    std::string file = "MATLAB 5.0 MAT-file, Platform: fuzz";
    file.resize(116, ' ');
    file.append(8, '\0');
    file += std::string("\x00\x01IM", 4);
    for (const char* name : {"i", "q"}) {
        std::string body;
        put_u32(body, 6), put_u32(body, 8), put_u32(body, 6), put_u32(body, 0);   // flags: double
        put_u32(body, 5), put_u32(body, 8), put_u32(body, 1), put_u32(body, 4);   // dims 1x4
        put_u32(body, (1u << 16) | 1u), body += name, body.append(3, '\0');      // name, small form
        put_u32(body, 9), put_u32(body, 32);
        for (double v : {0.5, -0.25, 1.0, 0.0}) {
            char bytes[8];
            std::memcpy(bytes, &v, 8);
            body.append(bytes, 8);
        }
        put_u32(file, 14), put_u32(file, std::uint32_t(body.size()));
        file += body;
    }
    return file;
}

// Every path opens a fresh in-memory file with the stub's bytes.
int open_stub(const std::string& path)
{
    static const std::string mat = stub_mat_file();
    static const std::string text = "0.5,0.25\n-1,0\n0.125,-0.5\n";
    const std::string& bytes = path.size() >= 4 && path.compare(path.size() - 4, 4, ".mat") == 0 ? mat : text;
    const int fd = memfd_create("brimvale-fuzz-source", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        errno = EIO;
        return -1;
    }
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    brimvale_fuzz::silence_reader_output();
    dsq::regular_file_reader_t::set_open_hook(open_stub);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const QByteArray archive = (data[0] & 1) ? pack_document(std::string(rest, size - 1))
                                             : QByteArray(rest, int(size - 1));
    dsq::protocol_state_file_t record;
    record.file_name = "fuzz.state";
    if (record.load_state_archive(archive, dsq::create_protocol_config)) {
        // The recalled configurations must write their sections again.
        std::string document;
        record.build_document(document);
        record.clear_cfg_list();
    }
    return 0;
}
