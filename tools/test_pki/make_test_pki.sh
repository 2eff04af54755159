#!/usr/bin/env bash
# Makes the simulated bank's test PKI with the crypto library's key-store tool. Test keys only:
# made fresh by every build that needs them, never checked in.
#   make_test_pki.sh KEYSTORE_TOOL OUTPUT_FOLDER
#
# OUTPUT_FOLDER then holds one key store a folder (private key under the PIN of the file "pin",
# the user's under that of "user_pin"; certificate.der) and the files the two sides install:
#   root/       the bank's root authority
#   hosts/      the authority of the bank's hosts, under the root
#   handshake/  the host's channel key (1024 bits: the handshake carries 128-byte signatures)
#   tls/        the host's HTTPS certificate for 127.0.0.1 and localhost, under the root
#   signing/    the bank's signing key, under the root
#   user/       a user's certificate key (key number QVTESTUSER01), under the root, whose PIN
#               (user_pin) is what the login dialogs' key-PIN field takes: 8 digits, not all
#               alike nor a run up or down (those the PIN rules refuse)
#   BankRoots.pem        the root certificate, the client's trust file
#   handshake_chain.der  the host's certificate and its authority's, as the handshake sends them
set -euo pipefail
tool=$1
out=$2
work="$out.making"
rm -rf "$work"
mkdir -p "$work"
umask 077
pin="$work/pin"
od -An -N12 -tx1 /dev/urandom | tr -d ' \n' >"$pin"
user_pin="$work/user_pin"
simple_pins='^(0{8}|1{8}|2{8}|3{8}|4{8}|5{8}|6{8}|7{8}|8{8}|9{8}|01234567|12345678|23456789|98765432|87654321|76543210)$'
until [ -s "$user_pin" ] && ! grep -Eq "$simple_pins" "$user_pin"; do
  od -An -N8 -tu1 /dev/urandom | awk '{ for (i = 1; i <= NF; i++) printf "%d", $i % 10 }' >"$user_pin"
done

# A key store under the PIN of the file store_pin names (default: pin).
make_store() {
  local name=$1
  shift
  "$tool" create "$work/$name" --pin-file "${store_pin:-$pin}" --days 3650 "$@" >/dev/null
}
issued_by() { echo "--issuer $work/$1 --issuer-pin-file $pin"; }

make_store root --ca --subject 'CN=QV Test Bank Root,O=QV Test Bank,C=CN'
make_store hosts --ca --subject 'CN=QV Test Bank Hosts,O=QV Test Bank,C=CN' $(issued_by root)
make_store handshake --bits 1024 --subject 'CN=QV Test Bank Host,O=QV Test Bank,C=CN' \
  $(issued_by hosts)
make_store tls --subject 'CN=127.0.0.1,O=QV Test Bank,C=CN' \
  --alt-name 'IP:127.0.0.1,DNS:localhost' $(issued_by root)
make_store signing --subject 'CN=QV Test Bank Signing,O=QV Test Bank,C=CN' $(issued_by root)
store_pin=$user_pin make_store user --key-no QVTESTUSER01 --subject 'CN=QV Test User,O=QV Test Company,C=CN' \
  $(issued_by root)

"$tool" certificate "$work/root" >"$work/BankRoots.pem"
cat "$work/handshake/certificate.der" "$work/hosts/certificate.der" >"$work/handshake_chain.der"

rm -rf "$out"
mv "$work" "$out"
