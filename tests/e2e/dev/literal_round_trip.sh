# kesto writes every literal back as the text it was made from.
set -u
kesto=$(dirname "$KESTO_DEV")/kesto
failed=0
for text in 'H' 'Hi there' $'two\nlines' 'a€b𝄞c' ' ' $'\x01' $'\x01x' 'zz' "$(printf 'x%.0s' {1..300})"; do
  literal=$("$KESTO_DEV" literal "$text") || { echo "no literal for: $text"; failed=1; continue; }
  written=$(printf '%s!$' "$literal" | "$kesto"; printf .)
  [[ ${written%.} == "$text" ]] || { echo "$literal writes '${written%.}', not '$text'"; failed=1; }
done
exit $failed
