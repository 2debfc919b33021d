# Start and stop of an nginx that keeps everything it writes in a run directory of its own:
# sourced by serve (the sample site) and tests/support/tls/tls-site (the TLS tests' site), which define
# die() before sourcing it.
#
#   nginx_start RUNDIR PORT...  starts the master with RUNDIR/nginx.conf; returns once its pid
#                               file names it and every PORT on 127.0.0.1 answers, within 5 s
#   nginx_stop RUNDIR           stops the master started from RUNDIR, if it runs: TERM, then
#                               KILL and an error when it is still there after 5 s
#   running_pid RUNDIR          that master's PID, or nothing
#   port_answers PORT           whether something listens on 127.0.0.1:PORT
#   user_line PAGES             the user directive for a master started as root, whose workers
#                               would otherwise be "nobody", who may not read PAGES

NGINX=${NGINX:-/usr/sbin/nginx}

port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Only a process whose command line names this RUNDIR's configuration counts: the pid file may
# be left over from a master that died, and its number since taken by another process.
running_pid() {
    local pid
    [[ -s $1/nginx.pid ]] || return 0
    read -r pid <"$1/nginx.pid" || true
    [[ $pid =~ ^[0-9]+$ && -r /proc/$pid/cmdline ]] || return 0
    if tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "-c $1/nginx.conf"; then echo "$pid"; fi
}

user_line() {
    if ((EUID == 0)); then echo "user $(stat -c %U "$1") $(stat -c %G "$1");"; fi
}

# The listening sockets are open before nginx detaches; the pid file is written just after.
nginx_start() {
    local run=$1 port ready i
    shift
    rm -f "$run/nginx.pid"
    "$NGINX" -q -p "$run/" -c "$run/nginx.conf" -e "$run/error.log" ||
        die "nginx did not start (see $run/error.log)"
    for ((i = 0; i < 100; i++)); do
        ready=$(running_pid "$run")
        for port; do
            [[ -z $ready ]] || port_answers "$port" || ready=""
        done
        [[ -z $ready ]] || return 0
        sleep 0.05
    done
    die "nginx started but 127.0.0.1 does not answer on port $* (see $run/error.log)"
}

nginx_stop() {
    local run pid i
    [[ -d $1 ]] || return 0
    run=$(cd "$1" && pwd)
    pid=$(running_pid "$run")
    [[ -n $pid ]] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for ((i = 0; i < 100; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    die "nginx $pid did not stop on TERM within 5 s; killed"
}
