/* Counts the bytes a program sends to the X server in its first MS
 * milliseconds: it runs the program on a display of its own that forwards
 * every connection to $DISPLAY (file descriptors passed along too), prints
 * the count, then ends the program with SIGTERM.
 *
 *   xbytes MS -- PROGRAM [ARGS...]      prints: bytes=12345 connections=1 */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Stands between a program and the X server as a proxy. main claims a free display number, starts
   the program with DISPLAY pointing there, and then serves everything from one poll loop, which
   pairs each accepted connection with one of its own to the real server. forward() carries data
   both ways, but only the direction towards the server is counted. Once the time is up the count
   is printed and the program is told to end, while forwarding goes on until it has exited. */
enum { maxPairs = 32, maxFds = 16 };

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The server's socket in the abstract namespace, as libxcb tries it first. */
static socklen_t displayAddress(struct sockaddr_un *address, int display)
{
    /* The zeroed first byte of sun_path is what marks the name as abstract; the text is written
       from the second byte on. */
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    int length = snprintf(address->sun_path + 1, sizeof address->sun_path - 1,
                          "/tmp/.X11-unix/X%d", display);
    /* Abstract names are compared over their whole given length, so it must end with the text.
       Display 600 gives 19 characters, plus the leading zero byte and the offset of sun_path. */
    return (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + length);
}

/* Tries the abstract name, then the socket file of the same path; gives a connected descriptor or
   -1. */
static int connectUpstream(int display)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address;
    socklen_t length = displayAddress(&address, display);
    if (connect(fd, (struct sockaddr *)&address, length) == 0)
        return fd;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", display);
    if (connect(fd, (struct sockaddr *)&address, sizeof address) == 0)
        return fd;
    close(fd);
    return -1;
}

/* Moves what is waiting on `from` to `to`, passed descriptors included;
 * returns the bytes moved, 0 at the end of the stream, -1 on error. */
static ssize_t forward(int from, int to)
{
    char data[65536];
    char control[CMSG_SPACE(sizeof(int) * maxFds)];
    struct iovec vector = {data, sizeof data};
    struct msghdr message = {0};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
    if (got <= 0)
        return got;
    vector.iov_len = (size_t)got;
    if (message.msg_controllen == 0)
        message.msg_control = NULL;
    ssize_t sent = 0;
    while (sent < got) {
        /* The first successful call carries the control data along with the first bytes. It is
           cleared afterwards, so that a partial send does not pass the same descriptors twice: of
           1000 bytes with 600 sent, the next round sends 400 bytes and no descriptors. */
        ssize_t n = sendmsg(to, &message, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        sent += n;
        vector.iov_base = data + sent;
        vector.iov_len = (size_t)(got - sent);
        message.msg_control = NULL;
        message.msg_controllen = 0;
    }
    for (struct cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            int *fds = (int *)CMSG_DATA(c);
            for (size_t k = 0; k < (c->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++k)
                close(fds[k]);
        }
    }
    return got;
}

int main(int argc, char **argv)
{
    if (argc < 4 || strcmp(argv[2], "--") != 0) {
        fprintf(stderr, "usage: xbytes MS -- PROGRAM [ARGS...]\n");
        return 2;
    }
    const long duration = strtol(argv[1], NULL, 10);
    const char *upstreamName = getenv("DISPLAY");
    /* Only local displays are taken: ":0.0" gives 0, while "host:0" or an unset variable gives -1. */
    int upstream = upstreamName && upstreamName[0] == ':' ? atoi(upstreamName + 1) : -1;
    if (upstream < 0) {
        fprintf(stderr, "xbytes: DISPLAY must be :N\n");
        return 2;
    }

    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int own = -1;
    /* Binding fails when a number is taken, so the first free one from 600 to 699 is kept. */
    for (int display = 600; display < 700 && own < 0; ++display) {
        struct sockaddr_un address;
        socklen_t length = displayAddress(&address, display);
        if (bind(listener, (struct sockaddr *)&address, length) == 0)
            own = display;
    }
    /* Listening starts before the fork, so that a connection made at once by the program waits in
       the queue instead of being refused. */
    if (own < 0 || listen(listener, 8) != 0) {
        fprintf(stderr, "xbytes: no free display number\n");
        return 2;
    }

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        char name[16];
        snprintf(name, sizeof name, ":%d", own);
        setenv("DISPLAY", name, 1);
        execvp(argv[3], argv + 3);
        perror("xbytes: exec");
        /* _exit leaves the stdio buffers copied from the parent unflushed. */
        _exit(127);
    }

    int client[maxPairs], server[maxPairs], pairs = 0;
    long long bytes = 0;
    int counted = 0, terminated = 0, status = 0;
    for (;;) {
        if (!counted && nowMs() - start >= duration) {
            counted = 1;
            printf("bytes=%lld connections=%d\n", bytes, pairs);
            fflush(stdout);
            kill(child, SIGTERM);
        }
        /* The child is reaped only after the count is printed; until then its process id cannot be
           reused, even if it ended early, so the signal cannot reach a stranger. */
        if (counted && !terminated && waitpid(child, &status, WNOHANG) == child)
            terminated = 1;
        if (terminated)
            break;
        /* Slot 0 is the listener; pair p has its client at 1 + 2p and its server at 2 + 2p, so
           pair 1 uses slots 3 and 4. */
        struct pollfd fds[1 + 2 * maxPairs];
        fds[0] = (struct pollfd){listener, POLLIN, 0};
        for (int p = 0; p < pairs; ++p) {
            /* poll ignores negative descriptors, so closed pairs keep their slots without effect. */
            fds[1 + 2 * p] = (struct pollfd){client[p], client[p] >= 0 ? POLLIN : 0, 0};
            fds[2 + 2 * p] = (struct pollfd){server[p], server[p] >= 0 ? POLLIN : 0, 0};
        }
        /* The 10 ms limit brings the loop back to the deadline and the exit check even when
           nothing is sent. */
        poll(fds, (nfds_t)(1 + 2 * pairs), 10);
        if ((fds[0].revents & POLLIN) && pairs < maxPairs) {
            int accepted = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
            int up = accepted >= 0 ? connectUpstream(upstream) : -1;
            if (up >= 0) {
                client[pairs] = accepted;
                server[pairs] = up;
                ++pairs;
            } else if (accepted >= 0) {
                close(accepted);
            }
        }
        for (int p = 0; p < pairs; ++p) {
            if (client[p] < 0)
                continue;
            int alive = 1;
            /* Any event counts, not just POLLIN: a hang-up or an error also leads to forward(),
               whose result ends the pair. */
            if (fds[1 + 2 * p].revents) {
                const ssize_t moved = forward(client[p], server[p]);
                alive = moved > 0;
                if (alive && !counted)
                    bytes += moved;
            }
            if (alive && fds[2 + 2 * p].revents)
                alive = forward(server[p], client[p]) > 0;
            /* Both ends close together. The pair is marked -1 and pairs is not lowered, so the
               printed number includes connections that have already ended. */
            if (!alive) {
                close(client[p]);
                close(server[p]);
                client[p] = server[p] = -1;
            }
        }
    }
    return 0;
}
