#!/usr/bin/env bash
# Demo data step: the level movie of the default language,
# Datas/Videos/Us.qev, a wide picture (320 x 136, shown letterboxed) of
# bands that scroll past a rising sun, with a rising tone, made with
# `kvxdata wav tone` and `kvxdata qev create`.
# Usage: demo_level_movie.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; game=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

perl - "$work" <<'PERL'
use strict; use warnings;
my $dir = shift;
my ($w, $h, $count) = (320, 136, 30);
my @frames;
for my $n (0 .. $count - 1) {
  my $data = '';
  my $sunY = 110 - 2 * $n;
  for my $y (0 .. $h - 1) {
    my $band = int(($y + 3 * $n) / 17) % 2;
    my $sky = pack('C4', 90 + 60 * $band, 50 + 20 * $band, 30, 255);   # B, G, R, A
    my $row = $sky x $w;
    my $dy = $y - $sunY;
    if (abs($dy) < 24) {
      my $half = int(sqrt(24 * 24 - $dy * $dy));
      my ($a, $b) = (160 - $half, 160 + $half);
      substr($row, 4 * $a, 4 * ($b - $a)) = pack('C4', 60, 200, 250, 255) x ($b - $a);
    }
    $data .= $row;
  }
  my $name = sprintf('f%03d.tga', $n);
  open(my $f, '>:raw', "$dir/$name") or die "$dir/$name: $!";
  print $f pack('CCCvvCvvvvCC', 0, 0, 2, 0, 0, 0, 0, 0, $w, $h, 32, 0x28), $data;
  close $f;
  push @frames, "\"$name\"";
}
open(my $json, '>', "$dir/level.json") or die;
print $json "{ \"frames\": [", join(', ', @frames), "],\n  \"audio\": \"tone.wav\", \"frame_duration\": 0, \"quality\": 80, \"key_interval\": 10 }\n";
close $json;
PERL

"$kvxdata" wav tone "$work/tone.wav" --freq 220 --to 660 --seconds 2 --rate 22050 --amplitude 0.4 --fade 0.2
mkdir -p "$game/Datas/Videos"
"$kvxdata" qev create "$work/level.json" "$game/Datas/Videos/Us.qev"
