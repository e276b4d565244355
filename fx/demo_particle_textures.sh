#!/usr/bin/env bash
# Demo data step: the particle textures, 32 x 32 32-bit TGAs under
# Datas/Objects/Particules/ of Datas/objects.gtz (its other entries kept):
# sparkle.tga (a bright star for additive sparks), BlurryCloud.tga (a soft
# white puff for dust and smoke), poussiere.tga (a grey smudge on white for
# multiplied smoke), drop.tga (a pale round drop for rain, water and blood)
# and flame.tga (an orange flame tongue).
# Usage: demo_particle_textures.sh KVXDATA SRCDIR GAMEDIR
set -euo pipefail
kvxdata=$1; game=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/objects" "$game/Datas"
if [ -f "$game/Datas/objects.gtz" ]; then "$kvxdata" archive extract "$game/Datas/objects.gtz" "$work/objects"; fi
dir="$work/objects/Datas/Objects/Particules"
mkdir -p "$dir"

perl - "$dir" <<'PERL'
use strict; use warnings;
my $dir = shift;
my $n = 32;
# Writes NAME from a function of (u, v) in -1..1 giving (r, g, b, a) 0..255.
sub picture {
  my ($name, $f) = @_;
  my $data = pack('C3 v2 C v4 C2', 0, 0, 2, 0, 0, 0, 0, 0, $n, $n, 32, 8);
  for my $y (0 .. $n - 1) {
    for my $x (0 .. $n - 1) {
      my ($u, $v) = ((2 * $x + 1) / $n - 1, (2 * $y + 1) / $n - 1);
      my @c = map { my $c = int($_ + 0.5); $c < 0 ? 0 : $c > 255 ? 255 : $c } $f->($u, $v);
      $data .= pack('C4', $c[2], $c[1], $c[0], $c[3]);
    }
  }
  open(my $out, '>:raw', "$dir/$name") or die "$name: $!";
  print $out $data;
  close $out;
}
sub fall { my $t = 1 - shift; return $t < 0 ? 0 : $t; }
picture('sparkle.tga', sub {
  my ($u, $v) = @_;
  my $core = fall(sqrt($u * $u + $v * $v)) ** 3;
  my $rays = fall(abs($u) * 8) * fall(abs($v)) + fall(abs($v) * 8) * fall(abs($u));
  my $w = 255 * ($core + 0.6 * $rays);
  return ($w, $w, $w * 0.9, 255);
});
picture('BlurryCloud.tga', sub {
  my ($u, $v) = @_;
  return (255, 255, 255, 255 * fall(sqrt($u * $u + $v * $v)) ** 2);
});
picture('poussiere.tga', sub {
  my ($u, $v) = @_;
  my $g = 255 - 120 * fall(sqrt($u * $u + $v * $v)) ** 2;
  return ($g, $g, $g, 255);
});
picture('drop.tga', sub {
  my ($u, $v) = @_;
  my $t = fall(sqrt($u * $u + $v * $v));
  return (230, 240, 255, 255 * $t ** 1.5);
});
picture('flame.tga', sub {
  my ($u, $v) = @_;
  my $t = fall(sqrt($u * $u * 2.5 + ($v + 0.2) * ($v + 0.2)));
  return (255, 120 + 120 * $t, 40 * $t, 255 * $t);
});
PERL
"$kvxdata" archive pack "$work/objects" "$game/Datas/objects.gtz"
