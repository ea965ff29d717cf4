#include "app/browser/page_guards.h"

#include <QMetaObject>
#include <QQuickWebEngineProfile>
#include <QVariant>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <stdexcept>

namespace {

const QString kScriptName = QStringLiteral("velorna-page-guards");

// Removes the peer connection constructors from the page's window and from each window of its
// frames that the page can reach. The engine runs the script in every document it loads, but not in
// the blank document a new frame starts with, which the page can reach at once: such windows are
// sealed from here when a frame is reached or made, and before the page's next script runs.
const char* const kGuards = R"(
(() => {
  // The page may change the built-ins later; the sealing keeps its own.
  const apply = Reflect.apply;
  const describe = Object.getOwnPropertyDescriptor;
  const define = Object.defineProperty;
  const sealed = new WeakSet();
  const isSealed = WeakSet.prototype.has;
  const markSealed = WeakSet.prototype.add;
  const each = (list, f) => { for (let i = 0; i < list.length; ++i) f(list[i]); };
  const seal = (w) => {
    try {
      if (apply(isSealed, sealed, [w])) return;
      apply(markSealed, sealed, [w]);
      delete w.RTCPeerConnection;
      delete w.webkitRTCPeerConnection;
      const sealFrames = () => {
        for (let i = 0; i < w.length; ++i) seal(w[i]);
      };
      const wrap = (type, name) => {
        const d = type && describe(type.prototype, name);
        if (!d) return;
        if (typeof d.value === 'function') {
          const f = d.value;
          d.value = function(...a) { try { return apply(f, this, a); } finally { sealFrames(); } };
        } else if (d.set) {
          const f = d.set;
          d.set = function(v) { try { apply(f, this, [v]); } finally { sealFrames(); } };
        } else {
          return;
        }
        define(type.prototype, name, d);
      };
      const reach = (type, name) => {
        const d = type && describe(type.prototype, name);
        if (!d || !d.get) return;
        const f = d.get;
        d.get = function() {
          const v = apply(f, this, []);
          try { if (v) seal(v.defaultView || v); } catch (e) {}
          return v;
        };
        define(type.prototype, name, d);
      };
      each(['appendChild', 'insertBefore', 'replaceChild'], (name) => wrap(w.Node, name));
      each([w.Element, w.Document, w.DocumentFragment, w.CharacterData], (type) =>
        each(['append', 'prepend', 'before', 'after', 'replaceWith', 'replaceChildren'],
             (name) => wrap(type, name)));
      each(['insertAdjacentElement', 'insertAdjacentHTML', 'innerHTML', 'outerHTML'],
           (name) => wrap(w.Element, name));
      wrap(w.ShadowRoot, 'innerHTML');
      each(['write', 'writeln', 'execCommand'], (name) => wrap(w.Document, name));
      each(['insertNode', 'surroundContents'], (name) => wrap(w.Range, name));
      each([w.HTMLIFrameElement, w.HTMLFrameElement, w.HTMLObjectElement], (type) => {
        reach(type, 'contentWindow');
        reach(type, 'contentDocument');
      });
      const open = w.open;
      w.open = function(...a) {
        const opened = apply(open, this, a);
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
// A local page's address is never sent on as the referrer: a top web page without one may come
// from a local page, which may have left what it read in the window's name.
if (window === window.top && /^https?:$/.test(location.protocol) && document.referrer === '')
  window.name = '';
)";

QWebEngineScript guardScript() {
    QWebEngineScript script;
    script.setName(kScriptName);
    script.setSourceCode(QString::fromUtf8(kGuards));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

}  // namespace

void addPageGuards(QQuickWebEngineProfile* profile) {
    // The Quick profile's collection has no public header; its invokable methods serve.
    auto* scripts = profile->property("userScripts").value<QObject*>();
    QList<QWebEngineScript> found;
    const bool inserted =
        scripts &&
        QMetaObject::invokeMethod(scripts, "find", Q_RETURN_ARG(QList<QWebEngineScript>, found),
                                  Q_ARG(QString, kScriptName)) &&
        (!found.isEmpty() ||
         QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, guardScript())));
    if (!inserted)
        throw std::runtime_error(
            "Не удалось подготовить окно просмотра страниц: нет сценариев защиты страниц");
}

void addPageGuards(QWebEngineProfile* profile) {
    if (profile->scripts()->find(kScriptName).isEmpty()) profile->scripts()->insert(guardScript());
}
