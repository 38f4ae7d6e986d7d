#!/usr/bin/env bash
# The capture farm on Slurm: a cluster of one machine on localhost (munged,
# slurmctld and slurmd as root, from a slurm.conf made here with ports of
# its own and its state, spool and socket in this test's folder) runs
# scripts/farm/slurm-capture.sh: a small lossless capture as 4 array tasks
# and the join that waits for them, whose video is a single capture's
# frames and sound exactly. The daemons started here are stopped by their
# process ids however the test ends. Skipped (77) where Slurm or munge is
# not installed.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
for tool in munged slurmctld slurmd sbatch squeue sinfo scancel; do
  command -v "$tool" >/dev/null || { note "SKIP: no $tool (scripts/deps.sh test)"; exit 77; }
done
command -v ffprobe >/dev/null || fail "ffmpeg and ffprobe are needed (scripts/deps.sh test)"
[[ $(id -u) -eq 0 ]] || fail "slurmd runs as root: run this test as root"
id munge >/dev/null 2>&1 || fail "no user munge (the munge package makes it)"

cluster=$ARTIFACTS/slurm
mkdir -p "$cluster/state" "$cluster/spool" "$cluster/munge"
chmod 755 "$ARTIFACTS" "$cluster"
chown munge:munge "$cluster/munge"
chmod 755 "$cluster/munge"
socket=$cluster/munge/munge.socket
daemons=()

# Cancels what was submitted, then stops the daemons started here, by
# their ids; lib.sh's cleanup follows.
stop_cluster() {
  [[ -f $cluster/slurm.conf ]] && SLURM_CONF=$cluster/slurm.conf scancel --user=root 2>/dev/null || true
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    local alive=0
    for pid in "${daemons[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [[ $alive -eq 0 ]] && break
    sleep 0.1
  done
  for pid in "${daemons[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
}
trap 'stop_cluster; cleanup' EXIT

# free_port: a TCP port nothing listens on.
free_port() {
  local port
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % 30000))
    ss -Htln "sport = :$port" | grep -q . || { echo "$port"; return; }
  done
  fail "no free port"
}

# munged, as its own user, in the foreground so that its id is ours to stop.
setpriv --reuid=munge --regid=munge --init-groups /usr/sbin/munged --foreground \
  --socket="$socket" --pid-file="$cluster/munge/munged.pid" --log-file="$cluster/munge/munged.log" \
  --seed-file="$cluster/munge/munged.seed" >"$cluster/munged.out" 2>&1 &
daemons+=($!)
for _ in $(seq 50); do [[ -S $socket ]] && break; sleep 0.1; done
[[ -S $socket ]] || fail "munged did not start: $(cat "$cluster/munged.out" "$cluster/munge/munged.log" 2>/dev/null)"

host=$(hostname)
ctldPort=$(free_port)
dPort=$(free_port)
[[ $dPort != "$ctldPort" ]] || dPort=$((ctldPort + 1))
cat >"$cluster/slurm.conf" <<CONF
ClusterName=palovire-test
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctldPort
SlurmdPort=$dPort
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/ctld.log
SlurmdLogFile=$cluster/d.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
NodeName=$host CPUs=$(nproc) State=UNKNOWN
PartitionName=main Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$cluster/slurm.conf
slurmctld -D -i -f "$SLURM_CONF" >"$cluster/slurmctld.out" 2>&1 &
daemons+=($!)
slurmd -D -f "$SLURM_CONF" >"$cluster/slurmd.out" 2>&1 &
daemons+=($!)
for _ in $(seq 300); do
  [[ $(sinfo -h -o %t 2>/dev/null) == idle ]] && break
  sleep 0.1
done
[[ $(sinfo -h -o %t 2>/dev/null) == idle ]] ||
  fail "the cluster is not up: $(sinfo 2>&1; tail -5 "$cluster/ctld.log" "$cluster/d.log" 2>&1)"

# The capture: 60 frames from 4 s, over the flash into the wave, as 4 parts.
range=(--fps 10 --from 4 --to 10 --lossless)
out=$ARTIFACTS/farm
submitted=$(PALOVIRE=$DEMO scripts/farm/slurm-capture.sh 4 "$out" "${range[@]}") ||
  fail "submitting failed: $submitted"
join=$(grep -o 'join: job [0-9]*' <<<"$submitted" | grep -o '[0-9]*$')
[[ -n $join ]] || fail "no join job in: $submitted"
# Meanwhile, the single capture to compare with.
timeout 300 "$DEMO" --capture "$ARTIFACTS/single" "${range[@]}" >"$ARTIFACTS/single.log" 2>&1 ||
  fail "the single capture failed: $(tail -3 "$ARTIFACTS/single.log")"
for _ in $(seq 1200); do
  [[ -z $(squeue -h -o %i 2>/dev/null) ]] && break
  sleep 0.1
done
[[ -z $(squeue -h -o %i) ]] || fail "jobs still queued after 120 s: $(squeue)"
[[ -f $out/demo.mkv ]] ||
  fail "no joined video: $(ls "$out"; tail -n 3 "$out"/slurm-*.out 2>/dev/null)"
[[ $(ls "$out"/part-*-of-4.mp4 | wc -l) -eq 4 ]] || fail "not 4 parts: $(ls "$out")"

frame_sums() {
  ffmpeg -hide_banner -nostdin -v error -i "$1" -map 0:v -pix_fmt rgb24 -f framemd5 - |
    grep -v '^#' | awk -F, '{ print $NF }'
}
sound_sum() { ffmpeg -hide_banner -nostdin -v error -i "$1" -map 0:a -f s16le -ac 2 - | md5sum; }
[[ $(frame_sums "$out/demo.mkv") == "$(frame_sums "$ARTIFACTS/single/demo.mkv")" ]] ||
  fail "the farm's frames are not the single capture's"
[[ $(sound_sum "$out/demo.mkv") == "$(sound_sum "$ARTIFACTS/single/demo.mkv")" ]] ||
  fail "the farm's sound is not the single capture's"
note "Slurm: 4 array tasks and the join on a one-machine cluster made a single capture's frames and sound"
