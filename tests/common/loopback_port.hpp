#ifndef TESTS_COMMON_LOOPBACK_PORT_HPP_
#define TESTS_COMMON_LOOPBACK_PORT_HPP_

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pelm_test {

// A socket listening on 127.0.0.1 at a port the system chose; closed with the object.
class PortHolder {
  public:
    PortHolder() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 1) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot open a listening socket on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
    }
    ~PortHolder() { close(fd_); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    int port() const { return port_; }

  private:
    int fd_;
    int port_ = 0;
};

// A port of 127.0.0.1 that was free a moment ago.
inline int free_port() {
    return PortHolder().port();
}

}  // namespace pelm_test

#endif  // TESTS_COMMON_LOOPBACK_PORT_HPP_
