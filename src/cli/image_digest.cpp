#include "cli/image_digest.h"

#include <QCryptographicHash>

namespace cli {

std::string imageSha256(const codegen::CodeImage& image) {
    const auto bytes = codegen::imageBytes(image);
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}

}  // namespace cli
