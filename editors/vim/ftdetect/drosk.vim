" DROSK programs run by kesto.
autocmd BufNewFile,BufRead *.drk setfiletype drosk
