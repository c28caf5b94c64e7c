#!/usr/bin/env bash
# ledger_compare.sh: our year-to-date trial balance against the plain-text
# accounting tools ledger and hledger on the same postings.
#
# For each size, ledger_bench writes the postings as a journal (a
# transaction per voucher, a posting per line the trial balance counts, an
# opening transaction from bb.edb) and our per-account totals; the script
# runs `ledger -f FILE balance` and `hledger -f FILE balance`, checks their
# per-account totals against ours to the cent, and prints the medians of
# three runs of each beside ours.
#
# It installs the Debian packages ledger and hledger when they are missing
# (apt-get, through sudo when not root). CI neither installs them nor runs
# this script.
#
# Usage: bench/ledger_compare.sh [BUILD_DIR] [SIZE...]   (default: build 250000 1000000)
set -euo pipefail

build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(250000 1000000)
bench="$build/bench/ledger_bench"
[ -x "$bench" ] || { echo "no $bench: build the target ledger_bench first" >&2; exit 2; }

if ! command -v ledger >/dev/null || ! command -v hledger >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y ledger hledger
fi

median_ms() {  # command...: the median wall time of three runs, output kept in $out
  local times=()
  for _ in 1 2 3; do
    local start end
    start=$(date +%s%N)
    "$@" > "$out"
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}

# Compares "amount account" lines of a tool with our "account amount" lines.
compare() {  # tool-output ours
  awk '
    NR == FNR { ours[$1] = $2; next }
    NF >= 2 { amount = $1; gsub(",", "", amount); theirs[$NF] = amount }
    END {
      bad = 0
      for (a in ours) { d = ours[a] - theirs[a]; if (d > 0.005 || d < -0.005) { print "  differs: " a " ours " ours[a] " theirs " theirs[a]; bad = 1 } }
      for (a in theirs) if (a ~ /^[DC]:/ && !(a in ours)) { d = theirs[a]; if (d > 0.005 || d < -0.005) { print "  only theirs: " a " " d; bad = 1 } }
      exit bad
    }' "$2" "$1"
}

echo "ledger: $(ledger --version | head -1)"
echo "hledger: $(hledger --version | head -1)"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo
echo "| lines | ours ms | ledger ms | hledger ms | ledger/ours | hledger/ours | totals |"
echo "|---:|---:|---:|---:|---:|---:|---|"
for n in "${sizes[@]}"; do
  dir=$(mktemp -d)
  ours_ms=$("$bench" --sizes="$n" --journal="$dir/books.journal" --totals="$dir/ours.txt" | sed -n 's/^ours_ms=//p')
  out="$dir/ledger.txt"
  ledger_ms=$(median_ms ledger -f "$dir/books.journal" balance --flat --no-total)
  out="$dir/hledger.txt"
  hledger_ms=$(median_ms hledger -f "$dir/books.journal" balance --flat --no-total)
  status="agree to the cent"
  compare "$dir/ledger.txt" "$dir/ours.txt" || status="ledger differs"
  compare "$dir/hledger.txt" "$dir/ours.txt" || status="$status; hledger differs"
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
  echo "| $n | $ours_ms | $ledger_ms | $hledger_ms | $(ratio "$ledger_ms" "$ours_ms") | $(ratio "$hledger_ms" "$ours_ms") | $status |"
  rm -rf "$dir"
done
