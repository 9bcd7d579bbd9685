#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The commit-msg hook against a table of messages: each named row says
# whether the hook must take the message or refuse it. Then, where git is
# there, the two things the hook asks git: another comment character, and a
# merge under way.
# Usage: test_commit_msg.sh HOOK
set -uo pipefail
hook=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No repository and no configuration of the machine's or the user's: the rows
# see git's defaults wherever the test runs.
export GIT_DIR=$work/no-repository GIT_CONFIG_NOSYSTEM=1 HOME=$work XDG_CONFIG_HOME=$work
failed=0

# expect takes|refuses NAME MESSAGE: one row.
expect() {
  local want=$1 name=$2 got
  printf '%s' "$3" >"$work/message"
  if "$hook" "$work/message" 2>"$work/said"; then got=takes; else got=refuses; fi
  if [ "$got" = "$want" ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name: the hook $got it, and should not"
    cat "$work/said"
    failed=$((failed + 1))
  fi
}

long_subject="sound: $(printf 'a%.0s' {1..65})"  # 72 characters
accented="vcl: $(printf 'ñ%.0s' {1..67})"         # 72 characters, 139 bytes
body=$'\n\nThe reason, the fault and the figures.\n'

expect takes SubjectAlone $'sound: free every stream before SDL\'s audio ends\n'
expect takes SubjectAndBody "sound: free every stream before SDL's audio ends$body"
expect takes SubjectWithoutNewline "bench: sort its programs into lib/, subjects/ and meters/"
expect takes SubjectOfSeventyTwo "$long_subject$body"
expect takes SeventyTwoCharactersOfTwoBytes "$accented$body"
expect takes AreaWithDashAndDot "test-in-debian: wait for apt's locks$body"
expect takes AreaAFile "sound_servers.sh: start PulseAudio alone$body"
expect takes AreaAPath "tests/sound: wait for the device$body"
expect takes CommentsOfTheEditorLeftOut $'# Please enter the commit message\nsound: end SDL last\n# On branch docs\n\nWhy.\n'
expect takes BlankLinesBeforeTheSubject $'\n\nsound: end SDL last\n\nWhy.\n'
expect takes DiffBelowTheScissors $'sound: end SDL last\n# ------------------------ >8 ------------------------\ndiff --git a/src/sound/AudioOutput.cpp b/src/sound/AudioOutput.cpp\n'
expect takes Merge "Merge branch 'issue31' into main, with a subject longer than seventy-two characters"
expect takes Fixup "fixup! sound: free every stream before SDL's audio ends, as it was first written"
expect takes Squash "squash! Every SDL audio stream of the sound service is made on the callback"
expect takes Amend $'amend! sound: end SDL last\n\nsound: end SDL\'s audio last\n'
expect takes Revert $'Revert "sound: free every stream before SDL\'s audio ends, and one more word"\n\nThis reverts commit e2d63af.\n'
expect takes Reapply $'Reapply "Revert \\"sound: free every stream before SDL\'s audio ends\\""\n'
expect takes EmptyLeftToGit $'# Please enter the commit message\n\n'

expect refuses SubjectOfSeventyThree "${long_subject}a$body"
expect refuses SeventyThreeCharactersOfTwoBytes "${accented}ñ$body"
expect refuses NoBlankLineAfterSubject $'sound: free every stream before SDL\'s audio ends\nThe reason.\n'
expect refuses NoArea "Free every stream before SDL's audio ends$body"
expect refuses NoSpaceAfterColon "sound:free every stream$body"
expect refuses NothingAfterTheArea "sound: $body"
expect refuses SpaceInTheArea "the sound: free every stream$body"
expect refuses MergeNotAtTheStart "sound: Merge branch 'issue31' into main, and a great deal more besides it$body"
expect refuses FixupWithoutItsMark $'fixup sound: end SDL last\nno blank line\n'
expect refuses TheOldForm "Every SDL audio stream of the sound service is made on the device's callback, as its sound begins, and all are freed before SDL's audio ends"

if command -v git >/dev/null; then
  # Another comment character: "#" lines are then the message's own.
  export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=core.commentChar GIT_CONFIG_VALUE_0=";"
  expect takes OtherCommentCharLeftOut $'; a comment\nsound: end SDL last\n; another\n\nWhy.\n'
  expect refuses HashIsTheMessageUnderOtherCommentChar $'# not a comment here\nsound: end SDL last\n'
  unset GIT_CONFIG_COUNT GIT_CONFIG_KEY_0 GIT_CONFIG_VALUE_0
  # A merge under way whose message has been rewritten: git's own merge.
  export GIT_DIR=$work/repository.git
  if ! { git init -q --bare "$GIT_DIR" &&
    commit=$(git -c user.name=t -c user.email=t@t commit-tree -m "a: b" "$(git mktree </dev/null)") &&
    echo "$commit" >"$GIT_DIR/MERGE_HEAD"; }; then
    echo "FAILED: a merge under way could not be made"
    failed=$((failed + 1))
  fi
  expect takes MergeUnderWayWithAnyMessage "Bring the docs in, whatever this merge's message says at such a length$body"
else
  echo "skipped: the rows that ask git (git is missing)"
fi

echo "$failed rows failed"
[ "$failed" -eq 0 ]
