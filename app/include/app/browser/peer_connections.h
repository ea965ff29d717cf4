#pragma once

class QQuickWebEngineProfile;
class QWebEngineProfile;

// Pages of these profiles find no RTCPeerConnection: a peer connection's STUN and TURN traffic
// goes past the request interceptor, straight to sockets of the engine. The course needs none.
// The engine's flags of shell::prepareWebEngineProcess keep it off UDP in frames a script of the
// profile does not reach.
void removePeerConnections(QQuickWebEngineProfile* profile);
void removePeerConnections(QWebEngineProfile* profile);
