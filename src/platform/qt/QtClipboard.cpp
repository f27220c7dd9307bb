/*
 * Puts a sound on the system clipboard and takes one back, as raw bytes under the types in
 * kWaveTypes. HasWave answers from m_bHasWave while it holds a value; the dataChanged connection
 * made in the constructor empties it, so the next call looks again. GetWave does not use that
 * answer and reads the clipboard itself.
 */
#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace mirelo {

namespace {

const char* const kWaveTypes[] = {"audio/wav", "audio/x-wav"};

} // namespace

CQtClipboard::CQtClipboard() {
    if (QClipboard* pClipboard = QGuiApplication::clipboard(); pClipboard != nullptr) {
        m_changed =
            QObject::connect(pClipboard, &QClipboard::dataChanged, [this] { m_bHasWave.reset(); });
    }
}

CQtClipboard::~CQtClipboard() {
    // The connection has no receiver object that would end it, and its lambda captures this, so it
    // must be cut before the object is gone.
    QObject::disconnect(m_changed);
}

bool CQtClipboard::SetWave(const std::vector<std::uint8_t>& aBytes) {
    QClipboard* pClipboard = QGuiApplication::clipboard();
    if (pClipboard == nullptr) {
        return false;
    }
    QByteArray data(reinterpret_cast<const char*>(aBytes.data()),
                    static_cast<qsizetype>(aBytes.size()));
    auto* pMime = new QMimeData;
    for (const char* pszType : kWaveTypes) {
        pMime->setData(QString::fromLatin1(pszType), data);
    }
    // The clipboard owns the data from here.
    pClipboard->setMimeData(pMime);
    return true;
}

bool CQtClipboard::HasWave() {
    if (m_bHasWave) {
        return *m_bHasWave;
    }
    QClipboard* pClipboard = QGuiApplication::clipboard();
    const QMimeData* pMime = pClipboard != nullptr ? pClipboard->mimeData() : nullptr;
    // Set ahead of the loop, so a missing clipboard or missing data is remembered as false too.
    m_bHasWave = false;
    for (const char* pszType : kWaveTypes) {
        if (pMime != nullptr && pMime->hasFormat(QString::fromLatin1(pszType))) {
            m_bHasWave = true;
        }
    }
    return *m_bHasWave;
}

bool CQtClipboard::GetWave(std::vector<std::uint8_t>& aBytes) {
    QClipboard* pClipboard = QGuiApplication::clipboard();
    const QMimeData* pMime = pClipboard != nullptr ? pClipboard->mimeData() : nullptr;
    if (pMime == nullptr) {
        return false;
    }
    for (const char* pszType : kWaveTypes) {
        const QString strType = QString::fromLatin1(pszType);
        if (pMime->hasFormat(strType)) {
            const QByteArray data = pMime->data(strType);
            // Replaces whatever the caller's vector held; when false is returned the vector is
            // untouched.
            aBytes.assign(data.begin(), data.end());
            return true;
        }
    }
    return false;
}

} // namespace mirelo
