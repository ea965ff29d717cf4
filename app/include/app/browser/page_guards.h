#pragma once

class QQuickWebEngineProfile;
class QWebEngineProfile;

// Scripts of these profiles that run in every document before the page's own, for what passes no
// request interceptor. Pages find no RTCPeerConnection: a peer connection's STUN and TURN traffic
// goes straight to sockets of the engine (the course needs none; the engine's flags of
// shell::prepareWebEngineProcess keep it off UDP in frames no script reaches). A web page that a
// local page led to finds the window's name empty, so that it gets nothing the local page left
// there.
void addPageGuards(QQuickWebEngineProfile* profile);
void addPageGuards(QWebEngineProfile* profile);
