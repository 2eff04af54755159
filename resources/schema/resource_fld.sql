-- resource.fld: request, interface and field definitions and the transform parameters.
create table sfreqdef (reqtid text not null, reqnam text, clsnam text, avlabl text, descri text,
                       ndsign text, ndcert text, admini text, ndtran text, ndlogi text,
                       ndcmlg text, autcod text);
create table sfreqitf (reqtid text not null, itfcid text not null, canemp text, issing text,
                       itfdir text);
create table sfitffld (itfcid text not null, fildid text not null, filnam text, fldcnm text,
                       canemp text, fldseq integer);
create table sfflddef (fildid text not null, chnnam text, dtatyp text, maxlen integer,
                       minlen integer, decnum integer, descri text);
create table sftransformparas (itfcid text not null, filnam text, maxlen integer, minlen integer,
                               defval text, fixval text, trstyp text, para1 text, para2 text,
                               para3 text, para4 text, para5 text);
create view v_transformparas as
  select itfcid, filnam, maxlen, minlen, defval, fixval, trstyp, para1, para2, para3, para4, para5
  from sftransformparas;
create index sfreqdef_key on sfreqdef (reqtid);
create index sfreqitf_key on sfreqitf (reqtid, itfcid, itfdir);
create index sfitffld_key on sfitffld (itfcid, filnam);
create index sfflddef_key on sfflddef (fildid);
create index sftransformparas_key on sftransformparas (itfcid, filnam);
