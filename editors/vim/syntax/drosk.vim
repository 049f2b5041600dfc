" Vim syntax file for DROSK, the language kesto runs.
" Letters and white space are skipped (they are the comments), seven
" characters are instructions, brackets make procedures, '-' or a digit
" starts a number literal, any other character is an error, and the first
" '$' ends the program: everything after it is the program's input.
if exists('b:current_syntax')
  finish
endif

" Later items win where two start at the same place, so the catch-alls come
" first.
syntax match droskIllegal /[^\t\n\x0b\f\r ]/
syntax match droskUnmatched /\]/
syntax match droskComment /[A-Za-z]\+/
syntax match droskInvoke /!/
syntax match droskStack /[<>*&@\\]/
" Any run of '-', digits and '/' that the parser would reject.
syntax match droskBadNumber /-\d*\(\/\d*\)\=\|\d\+\(\/\d*\)\=/
" The literals it accepts: no leading zero on three or more digits, and a
" denominator that is not zero and has no sign.
syntax match droskNumber /-\=\(0\d\=\|[1-9]\d*\)\d\@!\(\/\(0[1-9]\|[1-9]\d*\)\d\@!\|\/\@!\)/
syntax region droskProcedure matchgroup=droskBracket start=/\[/ end=/\]/ contains=ALLBUT,droskUnmatched
syntax region droskInput matchgroup=droskEnd start=/\$/ end=/\%$/ contains=NONE

highlight default link droskIllegal Error
highlight default link droskUnmatched Error
highlight default link droskBadNumber Error
highlight default link droskComment Comment
highlight default link droskInvoke Statement
highlight default link droskStack Operator
highlight default link droskNumber Number
highlight default link droskBracket Delimiter
highlight default link droskEnd Special
highlight default link droskInput String

let b:current_syntax = 'drosk'
