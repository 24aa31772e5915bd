// Feeds arbitrary bytes to the ".state"/".project" reader, through to the configurations' own
// section readers (the real protocol factory). The first byte picks what the rest is: even, a whole
// archive; odd, the XML document, which is packed with a correct check text first so the fuzzer
// reaches the document and section readers without forging digests.
#include "protocol_factory.h"

#include "files_io/protocol_state_file.h"

#include <QtCore/QBuffer>
#include <QtGui/private/qzipwriter_p.h>

#include <cstddef>
#include <cstdint>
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

} // namespace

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
