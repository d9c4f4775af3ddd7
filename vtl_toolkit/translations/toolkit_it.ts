<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>QObject</name>
    <message>
        <source>Application language changed</source>
        <translation>Lingua dell&apos;applicazione cambiata</translation>
    </message>
    <message>
        <source>The application language has been changed.
The application needs to be restarted to use the new language.</source>
        <translation>La lingua dell&apos;applicazione è stata cambiata.
È necessario riavviare l&apos;applicazione per usare la nuova lingua.</translation>
    </message>
    <message>
        <source>Continue working</source>
        <translation>Continua a lavorare</translation>
    </message>
    <message>
        <source>Quit now</source>
        <translation>Esci ora</translation>
    </message>
    <message>
        <source>Fatal error</source>
        <translation>Errore irreversibile</translation>
    </message>
    <message>
        <source>%1 encountered a fatal error and must be terminated:
%2</source>
        <translation>%1 ha riscontrato un errore irreversibile e deve essere chiuso:
%2</translation>
    </message>
</context>
<context>
    <name>vtl::application_log</name>
    <message>
        <source>Application Log</source>
        <translation>Registro dell&apos;applicazione</translation>
    </message>
    <message>
        <source>Save to disk</source>
        <translation>Salva su disco</translation>
    </message>
    <message>
        <source>Clear log</source>
        <translation>Svuota registro</translation>
    </message>
    <message>
        <source>Network report</source>
        <translation>Rapporto di rete</translation>
    </message>
    <message>
        <source>[%1 bytes of older console output were dropped]
</source>
        <translation>[%1 byte di output della console meno recente sono stati scartati]
</translation>
    </message>
    <message>
        <source>Application logs saved</source>
        <translation>Registri dell&apos;applicazione salvati</translation>
    </message>
    <message>
        <source>The application logs were saved to
%1</source>
        <translation>I registri dell&apos;applicazione sono stati salvati in
%1</translation>
    </message>
    <message>
        <source>Failed to save application logs</source>
        <translation>Impossibile salvare i registri dell&apos;applicazione</translation>
    </message>
    <message>
        <source>Can&apos;t save the application logs to
%1

You might not have write permission or the disk might be full.</source>
        <translation>Impossibile salvare i registri dell&apos;applicazione in
%1

Potresti non avere i permessi di scrittura o il disco potrebbe essere pieno.</translation>
    </message>
    <message>
        <source>Failed to write the complete application logs to
%1

Could only write %2/%3 bytes. The disk might be full.</source>
        <translation>Impossibile scrivere completamente i registri dell&apos;applicazione in
%1

È stato possibile scrivere solo %2/%3 byte. Il disco potrebbe essere pieno.</translation>
    </message>
    <message>
        <source>Clear application logs</source>
        <translation>Svuota registri dell&apos;applicazione</translation>
    </message>
    <message>
        <source>Do you really want to clear the application logs?</source>
        <translation>Vuoi davvero svuotare i registri dell&apos;applicazione?</translation>
    </message>
</context>
<context>
    <name>vtl::datetime_format_selector</name>
    <message>
        <source>DD/MM/YYYY</source>
        <translation>GG/MM/AAAA</translation>
    </message>
    <message>
        <source>DD-MM-YYYY</source>
        <translation>GG-MM-AAAA</translation>
    </message>
    <message>
        <source>DD.MM.YYYY</source>
        <translation>GG.MM.AAAA</translation>
    </message>
    <message>
        <source>YYYY/MM/DD</source>
        <translation>AAAA/MM/GG</translation>
    </message>
    <message>
        <source>YYYY-MM-DD</source>
        <translation>AAAA-MM-GG</translation>
    </message>
    <message>
        <source>YYYY.MM.DD</source>
        <translation>AAAA.MM.GG</translation>
    </message>
    <message>
        <source>MM/DD/YYYY</source>
        <translation>MM/GG/AAAA</translation>
    </message>
    <message>
        <source>hh:mm</source>
        <translation>hh:mm</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>Date Format</source>
        <translation>Formato data</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>Formato ora</translation>
    </message>
</context>
<context>
    <name>vtl::dialog_3rd_part_lib_info</name>
    <message>
        <source>About 3rd party libraries</source>
        <translation>Informazioni sulle librerie di terze parti</translation>
    </message>
    <message>
        <source>%1 uses the following open source and/or 3rd party libraries:</source>
        <translation>%1 usa le seguenti librerie open source e/o di terze parti:</translation>
    </message>
    <message>
        <source>This software dynamically links to Qt which is licensed under the LGPL license.</source>
        <translation>Questo software si collega dinamicamente a Qt, distribuito con licenza LGPL.</translation>
    </message>
    <message>
        <source>The source code for the Qt SDK can be found at https://download.qt.io.</source>
        <translation>Il codice sorgente dell&apos;SDK di Qt si trova su https://download.qt.io.</translation>
    </message>
</context>
<context>
    <name>vtl::dialog_about</name>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versione:</translation>
    </message>
    <message>
        <source>Webseite:</source>
        <translation>Sito web:</translation>
    </message>
    <message>
        <source>Click here for 3rd party library information</source>
        <translation>Fai clic qui per le informazioni sulle librerie di terze parti</translation>
    </message>
</context>
<context>
    <name>vtl::exiftool</name>
    <message>
        <source>the metadata tool cannot take this path; not written</source>
        <translation>lo strumento dei metadati non accetta questo percorso; non scritto</translation>
    </message>
    <message>
        <source>a value to write holds a line break; not written</source>
        <translation>un valore da scrivere contiene un a capo; non scritto</translation>
    </message>
    <message>
        <source>the metadata tool gave no answer in time and was ended</source>
        <translation>lo strumento dei metadati non ha risposto in tempo ed è stato terminato</translation>
    </message>
    <message>
        <source>the metadata tool ended during the write</source>
        <translation>lo strumento dei metadati si è chiuso durante la scrittura</translation>
    </message>
    <message>
        <source>the file is not there any more</source>
        <translation>il file non esiste più</translation>
    </message>
    <message>
        <source>the metadata tool reported an error, but changed the file; it may be damaged</source>
        <translation>lo strumento dei metadati ha segnalato un errore, ma ha modificato il file; potrebbe essere danneggiato</translation>
    </message>
    <message>
        <source>the metadata tool could not write it; the file was left as it was</source>
        <translation>lo strumento dei metadati non ha potuto scriverlo; il file è rimasto com&apos;era</translation>
    </message>
    <message>
        <source>the metadata tool reported an error, but changed the file</source>
        <translation>lo strumento dei metadati ha segnalato un errore, ma ha modificato il file</translation>
    </message>
</context>
<context>
    <name>vtl::in_place_write</name>
    <message>
        <source>its name is too long for the metadata tool&apos;s temporary file (%1 bytes; the tool can write names of at most %2 bytes here); not written</source>
        <translation>il suo nome è troppo lungo per il file temporaneo dello strumento dei metadati (%1 byte; qui lo strumento può scrivere nomi di al massimo %2 byte); non scritto</translation>
    </message>
    <message>
        <source>%1; the file was left as it was, but its unfinished copy %2 could not be removed</source>
        <translation>%1; il file è rimasto com&apos;era, ma non è stato possibile rimuovere la sua copia incompleta %2</translation>
    </message>
    <message>
        <source>%1; the file was left as it was</source>
        <translation>%1; il file è rimasto com&apos;era</translation>
    </message>
    <message>
        <source>%1; the file is not there any more</source>
        <translation>%1; il file non esiste più</translation>
    </message>
    <message>
        <source>, its new version is kept as %1</source>
        <translation>, la sua nuova versione è conservata come %1</translation>
    </message>
    <message>
        <source>%1 after it had written the file; the file holds the new data</source>
        <translation>%1 dopo aver scritto il file; il file contiene i nuovi dati</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file, and finishing that copy failed (%2); the file may be damaged, its complete new version is kept as %3</source>
        <translation>%1 durante la copia dei nuovi dati nel file, e il completamento di tale copia non è riuscito (%2); il file potrebbe essere danneggiato, la sua nuova versione completa è conservata come %3</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file; the copy was finished, the file holds the new data</source>
        <translation>%1 durante la copia dei nuovi dati nel file; la copia è stata completata, il file contiene i nuovi dati</translation>
    </message>
    <message>
        <source> (the copy %1 could not be removed)</source>
        <translation> (non è stato possibile rimuovere la copia %1)</translation>
    </message>
    <message>
        <source>%1 lies beside it, left by an earlier write that was cut off, and could not be set aside; not written, so that neither is lost</source>
        <translation type="vanished">accanto c&apos;è %1, lasciato da una scrittura precedente interrotta, e non è stato possibile metterlo da parte; non scritto, perché nessuno dei due vada perso</translation>
    </message>
    <message>
        <source>%1 lay beside it, left by an earlier write that was cut off; it was kept as %2, the file as it was</source>
        <translation type="vanished">accanto c&apos;era %1, lasciato da una scrittura precedente interrotta; è stato conservato come %2, il file è rimasto com&apos;era</translation>
    </message>
    <message>
        <source>it was changed or replaced just before the metadata tool was to write it; not written</source>
        <translation>è stato modificato o sostituito appena prima che lo strumento dei metadati lo scrivesse; non scritto</translation>
    </message>
    <message>
        <source>%1 while copying the new data into the file, and another file took its place meanwhile, which was left as it is; the complete new version is kept as %2</source>
        <translation>%1 durante la copia dei nuovi dati nel file, e nel frattempo un altro file ha preso il suo posto, che è stato lasciato com&apos;era; la nuova versione completa è conservata come %2</translation>
    </message>
    <message>
        <source>%1 lies beside it, left by another program&apos;s write or by one that was cut off; not written, so that neither is lost</source>
        <translation>%1 si trova accanto, lasciato dalla scrittura di un altro programma o da una interrotta; non scritto, perché nessuno dei due vada perso</translation>
    </message>
</context>
<context>
    <name>vtl::locked_file</name>
    <message>
        <source>the file is not there any more</source>
        <translation>il file non esiste più</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>non è un file normale</translation>
    </message>
    <message>
        <source>another program is writing it</source>
        <translation>un altro programma lo sta scrivendo</translation>
    </message>
</context>
<context>
    <name>vtl::qt::widget_fold</name>
    <message>
        <source>fold</source>
        <translation>comprimi</translation>
    </message>
    <message>
        <source>unfold</source>
        <translation>espandi</translation>
    </message>
</context>
</TS>
