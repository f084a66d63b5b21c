#ifndef TESTS_HTTP_SERVICE_LISTEN_BACKLOG_HPP_
#define TESTS_HTTP_SERVICE_LISTEN_BACKLOG_HPP_

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace http_test {

// The backlog of the TCP socket of this machine that listens on IPv4 port `port`, as the kernel reports
// it (socket diagnostics, as `ss -l` shows it); -1 when there is none or the kernel does not say.
inline int listen_backlog(int port) {
    const int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) {
        return -1;
    }
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query{};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = AF_INET;
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = 1u << TCP_LISTEN;
    int backlog = -1;
    if (send(fd, &query, sizeof query, 0) == static_cast<ssize_t>(sizeof query)) {
        alignas(nlmsghdr) char buffer[32768];
        bool done = false;
        while (!done) {
            ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, got);
                 message = NLMSG_NEXT(message, got)) {
                if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
                if (ntohs(socket->id.idiag_sport) == port) {
                    // For a listening socket the send queue field holds its backlog.
                    backlog = static_cast<int>(socket->idiag_wqueue);
                }
            }
        }
    }
    close(fd);
    return backlog;
}

}  // namespace http_test

#endif  // TESTS_HTTP_SERVICE_LISTEN_BACKLOG_HPP_
