#pragma once

#include <QtGlobal>

// A port on 127.0.0.1 whose connection attempts get no answer, as a server behind a
// firewall that drops packets: a listening socket whose queue of connections waiting to
// be taken is full (one connection made here fills it), so the kernel drops every
// further SYN and the caller's connect waits for its own time limit.
class BlackholePort {
public:
    BlackholePort() = default;
    ~BlackholePort();
    BlackholePort(const BlackholePort &) = delete;
    BlackholePort &operator=(const BlackholePort &) = delete;

    // False when the socket cannot be set up.
    bool open();
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};
