#include "app/browser/page_access_interceptor.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWebEngineProfile>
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
            switch (info.navigationType()) {
                case QWebEngineUrlRequestInfo::NavigationTypeTyped:
                    return logic::PageLoad::Requested;
                case QWebEngineUrlRequestInfo::NavigationTypeBackForward:
                case QWebEngineUrlRequestInfo::NavigationTypeReload:
                    return logic::PageLoad::Revisited;
                default:
                    return logic::PageLoad::Followed;
            }
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
            return logic::PageLoad::Frame;
        case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        case QWebEngineUrlRequestInfo::ResourceTypeSubResource:
        case QWebEngineUrlRequestInfo::ResourceTypeObject:
        case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
            return logic::PageLoad::Read;
        default:
            return logic::PageLoad::Resource;
    }
}

}  // namespace

PageAccessInterceptor::PageAccessInterceptor(QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), access_(&logic::ReadPageText) {}

PageAccessInterceptor* PageAccessInterceptor::of(QQuickWebEngineProfile* profile) {
    auto* interceptor =
        profile->findChild<PageAccessInterceptor*>(QString(), Qt::FindDirectChildrenOnly);
    if (!interceptor) {
        interceptor = new PageAccessInterceptor(profile);
        profile->setUrlRequestInterceptor(interceptor);
    }
    return interceptor;
}

void PageAccessInterceptor::setCourseFolder(const QString& folder) {
    access_.folders().course = folderPath(folder);
}

void PageAccessInterceptor::addOpenedFile(const QString& path) {
    const std::string folder = folderPath(QFileInfo(path).absolutePath());
    std::vector<std::string>& opened = access_.folders().opened;
    if (std::find(opened.begin(), opened.end(), folder) == opened.end()) opened.push_back(folder);
}

bool PageAccessInterceptor::refusedLead(const QUrl& url) const {
    return access_.RefusedLead(url.toEncoded().toStdString());
}

void PageAccessInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const logic::PageRequest request{
        info.requestUrl().toEncoded().toStdString(), info.firstPartyUrl().toEncoded().toStdString(),
        loadOf(info),
        info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeFormSubmitted ||
            info.requestMethod() != "GET"};
    if (!access_.Decide(request)) info.block(true);
}
