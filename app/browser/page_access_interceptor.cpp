/*
 * Decides for each request of a web profile whether it may go ahead. The interceptor keeps one
 * course folder and a list of the folders of opened files; interceptRequest sorts the request by
 * kind and passes it, with both URLs and these folders, to logic::MayLoad, blocking it on a
 * refusal.
 */
#include "app/browser/page_access_interceptor.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <algorithm>

namespace {

// Gives a folder one spelling: /books/./a becomes /books/a/, while the root stays a single slash.
// With the closing slash, /books/a/ is no prefix of /books/ab/.
std::string folderPath(const QString& folder) {
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.endsWith(u'/')) path += u'/';
    return path.toStdString();
}

logic::PageLoad loadOf(const QWebEngineUrlRequestInfo& info) {
    switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
            // Typed addresses, history moves and reloads count as asked for; a clicked link or a
            // submitted form falls to Followed.
            switch (info.navigationType()) {
                case QWebEngineUrlRequestInfo::NavigationTypeTyped:
                case QWebEngineUrlRequestInfo::NavigationTypeBackForward:
                case QWebEngineUrlRequestInfo::NavigationTypeReload:
                    return logic::PageLoad::Requested;
                default:
                    return logic::PageLoad::Followed;
            }
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
            return logic::PageLoad::Frame;
        default:
            return logic::PageLoad::Resource;
    }
}

}  // namespace

PageAccessInterceptor::PageAccessInterceptor(QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent) {}

// The interceptor is found again as the profile's direct child, so repeated calls share one object
// and its folders, and it goes with the profile.
PageAccessInterceptor* PageAccessInterceptor::of(QWebEngineProfile* profile) {
    auto* interceptor =
        profile->findChild<PageAccessInterceptor*>(QString(), Qt::FindDirectChildrenOnly);
    if (!interceptor) {
        interceptor = new PageAccessInterceptor(profile);
        profile->setUrlRequestInterceptor(interceptor);
    }
    return interceptor;
}

void PageAccessInterceptor::setCourseFolder(const QString& folder) {
    folders_.course = folderPath(folder);
}

void PageAccessInterceptor::addOpenedFile(const QString& path) {
    // The folder is kept, not the file: opening /a/x.html and then /a/y.html leaves one entry,
    // /a/.
    const std::string folder = folderPath(QFileInfo(path).absolutePath());
    if (std::find(folders_.opened.begin(), folders_.opened.end(), folder) == folders_.opened.end())
        folders_.opened.push_back(folder);
}

void PageAccessInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const std::string url = info.requestUrl().toEncoded().toStdString();
    const std::string firstParty = info.firstPartyUrl().toEncoded().toStdString();
    if (!logic::MayLoad(url, firstParty, loadOf(info), folders_)) info.block(true);
}
