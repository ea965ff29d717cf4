#include "app/browser/peer_connections.h"

#include <QMetaObject>
#include <QQuickWebEngineProfile>
#include <QVariant>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <stdexcept>

namespace {

const QString kScriptName = QStringLiteral("velorna-no-peer-connections");

// Removes the constructors from the page's window and from each window of its frames that the
// page can reach. The engine runs the script in every document it loads, but not in the blank
// document a new frame starts with, which the page can reach at once: such windows are sealed
// from here when a frame is reached or made, and before the page's next script runs.
const char* const kRemoval = R"(
(() => {
  const sealed = new WeakSet();
  const seal = (w) => {
    try {
      if (sealed.has(w)) return;
      sealed.add(w);
      delete w.RTCPeerConnection;
      delete w.webkitRTCPeerConnection;
      const sealFrames = () => {
        for (let i = 0; i < w.length; ++i) { seal(w[i]); }
      };
      const wrap = (proto, name) => {
        const d = proto && Object.getOwnPropertyDescriptor(proto, name);
        if (!d) return;
        if (typeof d.value === 'function') {
          const f = d.value;
          d.value = function(...a) { try { return f.apply(this, a); } finally { sealFrames(); } };
        } else if (d.set) {
          const f = d.set;
          d.set = function(v) { try { f.call(this, v); } finally { sealFrames(); } };
        } else {
          return;
        }
        Object.defineProperty(proto, name, d);
      };
      const reach = (proto, name) => {
        const d = proto && Object.getOwnPropertyDescriptor(proto, name);
        if (!d || !d.get) return;
        const f = d.get;
        d.get = function() {
          const v = f.call(this);
          try { if (v) seal(v.defaultView || v); } catch (e) {}
          return v;
        };
        Object.defineProperty(proto, name, d);
      };
      for (const name of ['appendChild', 'insertBefore', 'replaceChild'])
        wrap(w.Node.prototype, name);
      for (const proto of [w.Element.prototype, w.Document.prototype, w.DocumentFragment.prototype,
                           w.CharacterData.prototype]) {
        for (const name of ['append', 'prepend', 'before', 'after', 'replaceWith',
                            'replaceChildren'])
          wrap(proto, name);
      }
      for (const name of ['insertAdjacentElement', 'insertAdjacentHTML', 'innerHTML', 'outerHTML'])
        wrap(w.Element.prototype, name);
      wrap(w.ShadowRoot.prototype, 'innerHTML');
      for (const name of ['write', 'writeln', 'execCommand']) wrap(w.Document.prototype, name);
      for (const name of ['insertNode', 'surroundContents']) wrap(w.Range.prototype, name);
      for (const type of [w.HTMLIFrameElement, w.HTMLFrameElement, w.HTMLObjectElement]) {
        reach(type.prototype, 'contentWindow');
        reach(type.prototype, 'contentDocument');
      }
      const open = w.open;
      w.open = function(...a) {
        const opened = open.apply(this, a);
        if (opened) seal(opened);
        return opened;
      };
      new w.MutationObserver(sealFrames).observe(w.document, {childList: true, subtree: true});
      sealFrames();
    } catch (e) {
      // A window of another origin: the engine's own run of this script reaches it.
    }
  };
  seal(window);
})();
)";

QWebEngineScript removalScript() {
    QWebEngineScript script;
    script.setName(kScriptName);
    script.setSourceCode(QString::fromUtf8(kRemoval));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

}  // namespace

void removePeerConnections(QQuickWebEngineProfile* profile) {
    // The Quick profile's collection has no public header; its invokable methods serve.
    auto* scripts = profile->property("userScripts").value<QObject*>();
    QList<QWebEngineScript> found;
    const bool inserted =
        scripts &&
        QMetaObject::invokeMethod(scripts, "find", Q_RETURN_ARG(QList<QWebEngineScript>, found),
                                  Q_ARG(QString, kScriptName)) &&
        (!found.isEmpty() ||
         QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, removalScript())));
    if (!inserted) throw std::runtime_error("Не удалось отключить WebRTC в окне просмотра страниц");
}

void removePeerConnections(QWebEngineProfile* profile) {
    if (profile->scripts()->find(kScriptName).isEmpty())
        profile->scripts()->insert(removalScript());
}
