import QtQuick
import QtWebEngine

// The shown page. It reports to `events`, the view's C++ side, which calls the functions below.
Item {
    id: root
    required property QtObject events

    // The engine passes the focus on past the ends of the page to the next or previous item
    // of the window's focus chain; these two hand it on to the widgets around the window.
    Item {
        activeFocusOnTab: true
        onActiveFocusChanged: if (activeFocus) root.leave(false)
    }
    WebEngineView {
        id: page
        objectName: "page"
        anchors.fill: parent
        focus: true
        // Local pages may follow links to the web and read their own files; the profile's
        // request interceptor keeps them inside their folder and off the network otherwise.
        settings.localContentCanAccessFileUrls: true
        settings.localContentCanAccessRemoteUrls: true

        onLoadingChanged: (info) => {
            if (info.status === WebEngineLoadingInfo.LoadStartedStatus)
                root.events.loadStarted(info.url);
            else
                root.events.loadFinished(info.status === WebEngineLoadingInfo.LoadSucceededStatus);
        }
        onContextMenuRequested: (request) => {
            request.accepted = true;
            root.events.contextMenuRequested(request);
        }
        onJavaScriptDialogRequested: (request) => {
            request.accepted = true;
            root.events.dialogRequested(request);
        }
        onTooltipRequested: (request) => {
            request.accepted = true;
            root.events.tooltipRequested(request.x, request.y,
                                         request.type === TooltipRequest.Show ? request.text : "");
        }
        onFindTextFinished: (result) => root.events.findFinished(result.numberOfMatches,
                                                                  result.activeMatch)
    }
    Item {
        activeFocusOnTab: true
        onActiveFocusChanged: if (activeFocus) root.leave(true)
    }
    Shortcut {
        sequences: [StandardKey.Find]
        onActivated: root.events.findRequested()
    }
    Shortcut {
        sequences: ["F7"]
        onActivated: root.events.readingRequested()
    }

    function leave(forward) {
        page.forceActiveFocus();
        events.focusLeft(forward);
    }
    function find(text, flags) { page.findText(text, flags); }
    function trigger(name) { page.triggerWebAction(WebEngineView[name]); }
    function evaluate(script, request) {
        page.runJavaScript(script, (result) => events.scriptFinished(request, result));
    }
}
