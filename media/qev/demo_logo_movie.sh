#!/usr/bin/env bash
# Demo data step: the publisher's logo movie, Datas/Videos/Zirk.qev, made
# from generated pictures and a short chime with `kvxdata qev create`.
# Usage: demo_logo_movie.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; game=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 24 pictures of 320 x 240: a dark gradient, a ring that grows and brightens,
# and a bar that sweeps in under it; then a mono 22050 Hz chime.
perl - "$work" <<'PERL'
use strict; use warnings;
my $dir = shift;
my ($w, $h, $count) = (320, 240, 24);
my @frames;
for my $n (0 .. $count - 1) {
  my $t = $n / ($count - 1);
  my $data = '';
  for my $y (0 .. $h - 1) {
    my $g = int(20 + 40 * $y / $h);
    my $row = pack('C4', $g + 20, $g, 10, 255) x $w;          # B, G, R, A
    my $radius = 20 + 60 * $t;
    my $dy = $y - 100;
    if (abs($dy) < $radius) {
      my $outer = int(sqrt($radius * $radius - $dy * $dy));
      my $inner2 = ($radius - 12) ** 2 - $dy * $dy;
      my $inner = $inner2 > 0 ? int(sqrt($inner2)) : 0;
      my $c = pack('C4', int(60 + 160 * $t), int(120 + 120 * $t), 250, 255);
      for my $span ([160 - $outer, 160 - $inner], [160 + $inner, 160 + $outer]) {
        my ($a, $b) = @$span;
        $a = 0 if $a < 0; $b = $w if $b > $w;
        substr($row, 4 * $a, 4 * ($b - $a)) = $c x ($b - $a) if $b > $a;
      }
    }
    if ($y >= 196 && $y < 212) {
      my $len = int(240 * $t);
      substr($row, 4 * 40, 4 * $len) = pack('C4', 230, 230, 230, 255) x $len if $len > 0;
    }
    $data .= $row;
  }
  my $name = sprintf('f%03d.tga', $n);
  open(my $f, '>:raw', "$dir/$name") or die "$dir/$name: $!";
  print $f pack('CCCvvCvvvvCC', 0, 0, 2, 0, 0, 0, 0, 0, $w, $h, 32, 0x28), $data;
  close $f;
  push @frames, "\"$name\"";
}
my $rate = 22050;
my $samples = int($rate * 2.2);
my $pcm = '';
for my $i (0 .. $samples - 1) {
  my $s = $i / $rate;
  my $env = exp(-2.5 * $s) * ($s < 0.02 ? $s / 0.02 : 1);
  my $v = $env * (0.6 * sin(2 * 3.14159265 * 523.25 * $s) + 0.4 * sin(2 * 3.14159265 * 784 * $s));
  $pcm .= pack('s<', int(12000 * $v));
}
open(my $wav, '>:raw', "$dir/chime.wav") or die "$dir/chime.wav: $!";
print $wav 'RIFF', pack('V', 36 + length $pcm), 'WAVEfmt ', pack('VvvVVvv', 16, 1, 1, $rate, 2 * $rate, 2, 16),
  'data', pack('V', length $pcm), $pcm;
close $wav;
open(my $json, '>', "$dir/logo.json") or die;
print $json "{ \"frames\": [", join(', ', @frames), "],\n  \"audio\": \"chime.wav\", \"frame_duration\": 0, \"quality\": 85, \"key_interval\": 0 }\n";
close $json;
PERL

mkdir -p "$game/Datas/Videos"
"$kvxdata" qev create "$work/logo.json" "$game/Datas/Videos/Zirk.qev"
