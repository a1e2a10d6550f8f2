// A slow link to an X server, as a remote display or forwarding over a network gives: listens on
// the TCP port of X display 127.0.0.1:N for the first N from 100 on whose port is free, says N
// on standard output (one line) once it listens, and relays each connection to the X server's
// local socket, passing what clients send at BYTES_PER_SECOND at most, in 10 ms slices; what the
// server sends goes back at once. Its buffers are small, so that a client that sends faster than
// the link takes waits, as over a real network, rather than filling memory here. It runs until
// it is ended (SIGTERM).
//
// Usage: realwindow_slow_link SERVER_SOCKET BYTES_PER_SECOND
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFirstDisplay = 100;
constexpr int kLastDisplay = 999;
constexpr int kBufferBytes = 64 * 1024;
constexpr auto kSlice = std::chrono::milliseconds(10);

struct Relay {
  int client = -1;
  int server = -1;
};

int Listen(int& display) {
  for (display = kFirstDisplay; display <= kLastDisplay; ++display) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      return -1;
    }
    // Set before listening, so that what is accepted keeps it: the client's sends wait on the
    // link instead of filling a large buffer here.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kBufferBytes, sizeof(kBufferBytes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + display));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        listen(fd, 8) == 0) {
      return fd;
    }
    close(fd);
  }
  return -1;
}

int ConnectServer(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof(address.sun_path)) {
    return -1;
  }
  std::strcpy(address.sun_path, path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Copies up to `most` bytes from `from` to `to`; the bytes copied, or -1 once either end closed.
long Pass(int from, int to, long most) {
  static char buffer[kBufferBytes];
  const ssize_t got =
      read(from, buffer, static_cast<std::size_t>(std::min<long>(most, kBufferBytes)));
  if (got <= 0) {
    return got < 0 && errno == EINTR ? 0 : -1;
  }
  for (ssize_t sent = 0; sent < got;) {
    const ssize_t n = write(to, buffer + sent, static_cast<std::size_t>(got - sent));
    if (n < 0 && errno != EINTR) {
      return -1;
    }
    sent += n > 0 ? n : 0;
  }
  return got;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atol(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: realwindow_slow_link SERVER_SOCKET BYTES_PER_SECOND\n");
    return 2;
  }
  const char* serverPath = argv[1];
  const long perSlice = std::max(1L, std::atol(argv[2]) / 100);
  int display = 0;
  const int listener = Listen(display);
  if (listener < 0) {
    std::perror("realwindow_slow_link: no port to listen on");
    return 1;
  }
  std::printf("%d\n", display);
  std::fflush(stdout);

  std::vector<Relay> relays;
  long budget = perSlice;  // what clients may still send in this slice, shared by them all
  auto sliceEnds = std::chrono::steady_clock::now() + kSlice;
  for (;;) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Relay& r : relays) {
      // A client's bytes are read only while the slice has budget left.
      fds.push_back({r.client, static_cast<short>(budget > 0 ? POLLIN : 0), 0});
      fds.push_back({r.server, POLLIN, 0});
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= sliceEnds) {
      budget = perSlice;
      sliceEnds = now + kSlice;
    }
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(sliceEnds - now).count() + 1;
    if (poll(fds.data(), fds.size(), static_cast<int>(wait)) < 0 && errno != EINTR) {
      return 1;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = client >= 0 ? ConnectServer(serverPath) : -1;
      if (server >= 0) {
        const int one = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        relays.push_back({client, server});
      } else if (client >= 0) {
        close(client);
      }
      continue;  // the list of what to poll has changed
    }
    for (std::size_t i = 0; i < relays.size(); ++i) {
      const pollfd& c = fds[1 + 2 * i];
      const pollfd& s = fds[2 + 2 * i];
      bool closed = (s.revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
                    Pass(relays[i].server, relays[i].client, kBufferBytes) < 0;
      if (!closed && (c.revents & (POLLIN | POLLHUP | POLLERR)) != 0 && budget > 0) {
        const long passed = Pass(relays[i].client, relays[i].server, budget);
        closed = passed < 0;
        budget -= passed > 0 ? passed : 0;
      }
      if (closed) {
        close(relays[i].client);
        close(relays[i].server);
        relays[i].client = -1;
      }
    }
    std::erase_if(relays, [](const Relay& r) { return r.client < 0; });
  }
}
