// Every URL the windows under test hand the desktop, kept instead of opened: no test starts a browser.
// The tests' main() makes one, a child of the application, and installs it for file and web URLs
// (QDesktopServices::setUrlHandler); a test finds it with desktopUrls().
#pragma once

#include <QApplication>
#include <QObject>
#include <QUrl>

#include <vector>

namespace apptest {

class DesktopUrls : public QObject {
    Q_OBJECT
public:
    explicit DesktopUrls(QObject* parent);
    ~DesktopUrls() override;
    std::vector<QUrl> take();

public Q_SLOTS:
    void open(const QUrl& url);

private:
    std::vector<QUrl> m_urls;
};

inline DesktopUrls& desktopUrls() { return *qApp->findChild<DesktopUrls*>(QString(), Qt::FindDirectChildrenOnly); }

}  // namespace apptest
