/*
 * Collects URLs instead of opening them: the constructor sends file, http and https to the open
 * slot, and the destructor removes those handlers.
 */
#include "desktop_urls.h"

#include <QDesktopServices>

namespace apptest {

namespace {

constexpr const char* kSchemes[] = {"file", "http", "https"};

}  // namespace

DesktopUrls::DesktopUrls(QObject* parent) : QObject(parent) {
    for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

DesktopUrls::~DesktopUrls() {
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

// Swapping with an empty vector hands back everything gathered and empties the list.
std::vector<QUrl> DesktopUrls::take() {
    std::vector<QUrl> taken;
    taken.swap(m_urls);
    return taken;
}

void DesktopUrls::open(const QUrl& url) { m_urls.push_back(url); }

}  // namespace apptest
